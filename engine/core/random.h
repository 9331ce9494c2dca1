// The one seeded generator of a run. Whole-number ranges include both bounds.
#pragma once

#include <cstdint>
#include <random>

namespace bv {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t seed) { gen_.seed(seed); }

    // lo..hi inclusive; hi < lo gives lo.
    [[nodiscard]] int range_int(int lo, int hi);
    // lo..hi; lo when hi <= lo.
    [[nodiscard]] float range_real(float lo, float hi);
    // 0..1.
    [[nodiscard]] float value() { return range_real(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

}  // namespace bv
