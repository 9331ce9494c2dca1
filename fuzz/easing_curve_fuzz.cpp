// libFuzzer target: an authored easing curve (a curveMove's "curve" field) read from any bytes.
// Whatever it accepts must evaluate to finite values everywhere and hold its end values past
// its ends; nothing but a ContentError may be thrown.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/codec.h"
#include "engine/world/animation/easing_curve.h"

namespace {

class NoReferences final : public bv::LoadContext {
public:
    bv::GameObject* resolve_object(std::string_view) override { throw bv::ContentError("no objects"); }
    bv::Component* resolve_component(std::string_view, bool (*)(const bv::Component*), std::string_view) override {
        throw bv::ContentError("no components");
    }
    std::shared_ptr<const void> resolve_asset(std::string_view, std::string_view) override {
        throw bv::ContentError("no assets");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bv::Json j = bv::Json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    NoReferences ctx;
    bv::EasingCurve curve;
    try {
        bv::Codec<bv::EasingCurve>::read(j, curve, ctx);
    } catch (const bv::ContentError&) {
        return 0;
    }
    for (float t : {-1.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f, NAN})
        if (!curve.keys().empty() && !std::isfinite(curve.evaluate(t))) std::abort();
    if (!curve.keys().empty() && curve.evaluate(-1.0e9f) != curve.keys().front().value) std::abort();
    return 0;
}
