/*
 * Turns a window size into one UI scale factor: the window is compared with the reference
 * resolution on each axis, and the match mode decides how the two ratios combine.
 */
#include "engine/world/ui/canvas_scaler.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"

namespace bv {

namespace {
// In the order of the ScreenMatchMode enumerators.
constexpr std::array<std::string_view, 3> kModeNames{"match_width_or_height", "expand", "shrink"};
}

std::span<const std::string_view> enum_names(ScreenMatchMode) { return kModeNames; }

BV_DEFINE_COMPONENT(CanvasScaler)

void CanvasScaler::describe(Describe<CanvasScaler>& d) {
    d.field("reference_resolution", &CanvasScaler::reference_resolution);
    d.field("screen_match_mode", &CanvasScaler::screen_match_mode);
    d.field("match_width_or_height", &CanvasScaler::match_width_or_height);
}

float CanvasScaler::scale_factor(Vec2 screen) const {
    const Vec2 ref = reference_resolution;
    // Written as !(x > 0) rather than x <= 0 so that a NaN side also falls back to 1.
    if (!(ref.x > 0.0f) || !(ref.y > 0.0f) || !std::isfinite(ref.x) || !std::isfinite(ref.y)) return 1.0f;
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return 1.0f;
    const float by_width = screen.x / ref.x;
    const float by_height = screen.y / ref.y;
    switch (screen_match_mode) {
        case ScreenMatchMode::expand: return std::min(by_width, by_height);
        case ScreenMatchMode::shrink: return std::max(by_width, by_height);
        case ScreenMatchMode::match_width_or_height: break;
    }
    // Averaging the logarithms makes a window twice as wide and half as high scale by 1 at 0.5.
    const float m = std::isnan(match_width_or_height) ? 0.0f : clamp01(match_width_or_height);
    // A 2560x800 window against 1280x800 gives logarithms 1 and 0; at 0.5 they average 0.5, so the
    // scale is about 1.41.
    const float log_scale = std::lerp(std::log2(by_width), std::log2(by_height), m);
    return std::exp2(log_scale);
}

}  // namespace bv
