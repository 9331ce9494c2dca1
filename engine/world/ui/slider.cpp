/*
 * Keeps a slider's value within its range and shows it through the anchors of the fill and handle.
 * New values pass through clamped() and then update_visuals(); set_value() alone goes on to tell
 * the bindings and then the listeners.
 */
#include "engine/world/ui/slider.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"
#include "engine/world/ui/ui_rect.h"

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
    d.field("fill_rect", &Slider::fill_rect);
    d.field("handle_rect", &Slider::handle_rect);
    d.message<&Slider::set_value>("set_value");
}

// A range authored upside down still holds the value between its two ends.
float Slider::clamped(float v) const {
    // A NaN request keeps the current value, so set_value sees no change and stays quiet.
    if (std::isnan(v)) return value;
    return clamp(v, std::min(min_value, max_value), std::max(min_value, max_value));
}

void Slider::set_value(float v) {
    const float next = clamped(v);
    // Also ends the recursion when a handler sets the slider to the value it was just given.
    if (next == value) return;
    // Stored and drawn before anyone is told, so a handler that reads the slider finds the new
    // state.
    value = next;
    update_visuals();
    invoke_bindings(on_value_changed, game_object(), Arg(value));
    listeners_.notify(value);
}

void Slider::set_value_without_notify(float v) {
    value = clamped(v);
    update_visuals();
}

float Slider::normalized_value() const {
    const float span = max_value - min_value;
    // An upside-down range works too: 7.5 in 10..0 gives -2.5 / -10 = 0.25.
    return span == 0.0f ? 0.0f : clamp01((value - min_value) / span);
}

void Slider::update_visuals() {
    const float t = normalized_value();
    const bool horizontal = direction == SliderDirection::left_to_right || direction == SliderDirection::right_to_left;
    const bool reversed = direction == SliderDirection::right_to_left || direction == SliderDirection::top_to_bottom;
    // Only the anchors on this axis are written; those on the other stay as authored.
    const int axis = horizontal ? 0 : 1;
    if (UiRect* fill = fill_rect.get()) {
        // At t = 0.25 a reversed fill covers 0.75..1 and its handle sits at 0.75.
        fill->anchor_min[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchor_max[axis] = reversed ? 1.0f : t;
    }
    if (UiRect* handle = handle_rect.get()) {
        const float at = reversed ? 1.0f - t : t;
        handle->anchor_min[axis] = at;
        handle->anchor_max[axis] = at;
    }
}

void Slider::awake() {
    value = clamped(value);
    update_visuals();
}

}  // namespace bv
