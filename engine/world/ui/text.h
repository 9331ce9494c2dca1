// A UI label: a string drawn in a font at a size and colour, aligned inside the widget's
// rectangle. An empty font name means the game's default font.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/world/scene/named_enum.h"
#include "engine/world/ui/graphic.h"

namespace bv {

enum class TextAlignment {
    upper_left,
    upper_center,
    upper_right,
    middle_left,
    middle_center,
    middle_right,
    lower_left,
    lower_center,
    lower_right
};
[[nodiscard]] std::span<const std::string_view> enum_names(TextAlignment);
BV_NAMED_ENUM_CODEC(TextAlignment)

class Text : public Graphic {
    BV_COMPONENT(Text)

    Text() { color = Color{0.196f, 0.196f, 0.196f, 1.0f}; }

    std::string text;
    std::string font;
    int font_size = 14;
    TextAlignment alignment = TextAlignment::upper_left;

    void set_text(std::string value) { text = std::move(value); }
};

}  // namespace bv
