// An authored easing curve, real to real: key frames of time, value and the slopes on either
// side, joined by cubic Hermite pieces. Before the first key and after the last the curve holds
// the end value; with no keys it is the straight line through (0, 0) and (1, 1). Read from
// content as a list of keys, every number within -1e6 to 1e6:
// [{"t": 0, "v": 0, "out": 0}, {"t": 1, "v": 1, "in": 0}].
#pragma once

#include <vector>

#include "engine/core/codec.h"

namespace bv {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float in_slope = 0.0f;
    float out_slope = 0.0f;
};

class EasingCurve {
public:
    EasingCurve() = default;
    // Keys in any order; they are kept sorted by time.
    explicit EasingCurve(std::vector<CurveKey> keys);

    [[nodiscard]] float evaluate(float t) const;
    [[nodiscard]] const std::vector<CurveKey>& keys() const { return keys_; }

    // Flat at both ends: slow out of 0, slow into 1.
    [[nodiscard]] static EasingCurve ease_in_out();

private:
    std::vector<CurveKey> keys_;
};

template <>
struct Codec<EasingCurve> {
    static void read(const Json& j, EasingCurve& v, LoadContext& ctx);
    static Json write(const EasingCurve& v);
};

}  // namespace bv
