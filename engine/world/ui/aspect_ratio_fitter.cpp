/*
 * Works out a widget's size from its parent's size and a fixed ratio, by choosing which parent
 * side to match.
 */
#include "engine/world/ui/aspect_ratio_fitter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bv {

namespace {
constexpr std::array<std::string_view, 3> kModeNames{"none", "fit_in_parent", "envelope_parent"};
}

std::span<const std::string_view> enum_names(AspectMode) { return kModeNames; }

BV_DEFINE_COMPONENT(AspectRatioFitter)

void AspectRatioFitter::describe(Describe<AspectRatioFitter>& d) {
    d.field("aspect_mode", &AspectRatioFitter::aspect_mode);
    d.field("aspect_ratio", &AspectRatioFitter::aspect_ratio);
}

Vec2 AspectRatioFitter::fitted_size(Vec2 parent) const {
    // The negated comparison also catches NaN, for which every ordering test is false.
    if (aspect_mode == AspectMode::none || !(aspect_ratio > 0.0f) || !std::isfinite(aspect_ratio)) return parent;
    const float width_for_height = parent.y * aspect_ratio;
    // For a 200 by 100 parent and ratio 1, width_for_height is 100: fitting keeps the height and
    // gives 100 by 100, enveloping takes the width and gives 200 by 200.
    const bool width_limits =
        aspect_mode == AspectMode::fit_in_parent ? width_for_height > parent.x : width_for_height < parent.x;
    return width_limits ? Vec2{parent.x, parent.x / aspect_ratio} : Vec2{width_for_height, parent.y};
}

}  // namespace bv
