// Scales the UI of a root Canvas with the window: layout is authored at `reference_resolution`
// and the canvas takes the window's size divided by one scale factor, so widgets keep their
// place and proportion on any screen and anchors keep corner widgets in their corners.
// match_width_or_height picks, in log space, how much the width (0) and the height (1) decide
// the factor; expand scales by the smaller ratio, so the whole reference area always fits;
// shrink by the larger one. Without a scaler, one UI unit is one screen pixel.
#pragma once

#include <span>
#include <string_view>

#include "engine/core/describe.h"
#include "engine/world/scene/named_enum.h"

namespace bv {

enum class ScreenMatchMode { match_width_or_height, expand, shrink };
[[nodiscard]] std::span<const std::string_view> enum_names(ScreenMatchMode);
BV_NAMED_ENUM_CODEC(ScreenMatchMode)

class CanvasScaler : public Component {
    BV_COMPONENT(CanvasScaler)

    Vec2 reference_resolution{1280.0f, 800.0f};
    ScreenMatchMode screen_match_mode = ScreenMatchMode::match_width_or_height;
    float match_width_or_height = 0.0f;

    // Screen pixels per UI unit on a screen of this size; 1 for a reference side that is not
    // positive, so bad content lays out unscaled instead of vanishing.
    [[nodiscard]] float scale_factor(Vec2 screen) const;
};

}  // namespace bv
