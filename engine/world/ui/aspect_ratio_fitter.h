// Keeps a UI widget at one width-to-height ratio whatever its parent's shape: fit_in_parent
// makes it as large as fits inside the parent (a round scope sized by the screen's shorter
// side), envelope_parent as small as covers it; either way centred on the parent, the widget's
// own anchors, position and size then play no part. none leaves the layout alone.
#pragma once

#include <span>
#include <string_view>

#include "engine/core/describe.h"
#include "engine/world/scene/named_enum.h"

namespace bv {

enum class AspectMode { none, fit_in_parent, envelope_parent };
[[nodiscard]] std::span<const std::string_view> enum_names(AspectMode);
BV_NAMED_ENUM_CODEC(AspectMode)

class AspectRatioFitter : public Component {
    BV_COMPONENT(AspectRatioFitter)

    AspectMode aspect_mode = AspectMode::fit_in_parent;
    float aspect_ratio = 1.0f;  // width over height

    // The size inside (or around) a parent of this size; the parent's size itself for mode none
    // or a ratio that is not a positive number.
    [[nodiscard]] Vec2 fitted_size(Vec2 parent) const;
};

}  // namespace bv
