#include "engine/world/ui/slider.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"

namespace bv {

namespace {
constexpr std::array<std::string_view, 4> kDirectionNames = {"left_to_right", "right_to_left", "bottom_to_top",
                                                              "top_to_bottom"};
}

std::span<const std::string_view> enum_names(SliderDirection) { return kDirectionNames; }

BV_DEFINE_COMPONENT(Slider)

void Slider::describe(Describe<Slider>& d) {
    d.field("interactable", &Slider::interactable);
    d.field("min_value", &Slider::min_value);
    d.field("max_value", &Slider::max_value);
    d.field("direction", &Slider::direction);
    d.field("value", &Slider::value);
    d.field("on_value_changed", &Slider::on_value_changed);
    d.message("set_value", &Slider::set_value);
}

// A range authored upside down still holds the value between its two ends.
float Slider::clamped(float v) const {
    if (std::isnan(v)) return value;
    return clamp(v, std::min(min_value, max_value), std::max(min_value, max_value));
}

void Slider::set_value(float v) {
    const float next = clamped(v);
    if (next == value) return;
    value = next;
    invoke_bindings(on_value_changed, game_object(), Arg(value));
    listeners_.notify(value);
}

void Slider::set_value_without_notify(float v) { value = clamped(v); }

float Slider::normalized_value() const {
    const float span = max_value - min_value;
    return span == 0.0f ? 0.0f : clamp01((value - min_value) / span);
}

void Slider::awake() { value = clamped(value); }

}  // namespace bv
