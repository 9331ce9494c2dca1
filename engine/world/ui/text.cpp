/*
 * Describes a label's fields on top of those of Graphic and offers set_text as an operation, so a
 * handler in content can change the wording.
 */
#include "engine/world/ui/text.h"

#include <array>

namespace bv {

namespace {
// In the order of the TextAlignment enumerators, row by row from the upper left.
constexpr std::array<std::string_view, 9> kAlignmentNames{"upper_left",  "upper_center",  "upper_right",
                                                          "middle_left", "middle_center", "middle_right",
                                                          "lower_left",  "lower_center",  "lower_right"};
}

std::span<const std::string_view> enum_names(TextAlignment) { return kAlignmentNames; }

BV_DEFINE_COMPONENT(Text)

void Text::describe(Describe<Text>& d) {
    d.base<Graphic>();
    d.field("text", &Text::text);
    d.field("font", &Text::font);
    d.field("font_size", &Text::font_size);
    d.field("alignment", &Text::alignment);
    d.message<&Text::set_text>("set_text");
}

}  // namespace bv
