// A UI slider (volume, sensitivity, zoom). Its value stays within min_value..max_value; every
// change runs the on_value_changed handlers, with the new value as their float argument unless
// they name their own, then the listeners code added. Answers "set_value". Optional fill and
// handle rectangles show the value: the fill grows from the start of its parent's rectangle to
// the value and the handle sits at it; a finger drags along the handle's parent (the track).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/describe.h"
#include "engine/world/scene/named_enum.h"
#include "engine/world/ui/ui_binding.h"

namespace bv {

class UiRect;

// Which way the value grows across the slider's rectangle when a finger drags it.
enum class SliderDirection { left_to_right, right_to_left, bottom_to_top, top_to_bottom };
[[nodiscard]] std::span<const std::string_view> enum_names(SliderDirection);
BV_NAMED_ENUM_CODEC(SliderDirection)

class Slider : public Component {
    BV_COMPONENT(Slider)

    bool interactable = true;
    float min_value = 0.0f;
    float max_value = 1.0f;
    SliderDirection direction = SliderDirection::left_to_right;
    // Authored values outside the range are brought in, without notifying, when the slider wakes.
    float value = 0.0f;
    std::vector<UiBinding> on_value_changed;
    Ref<UiRect> fill_rect;
    Ref<UiRect> handle_rect;

    // Clamps, and notifies only when the value really changes.
    void set_value(float v);
    void set_value_without_notify(float v);
    // Where the value sits in the range, 0..1 (0 for an empty range).
    [[nodiscard]] float normalized_value() const;

    int add_listener(std::function<void(float)> listener) { return listeners_.add(std::move(listener)); }
    bool remove_listener(int id) { return listeners_.remove(id); }
    void remove_all_listeners() { listeners_.clear(); }

    // Moves the fill and the handle to the value (done on every change and when it wakes).
    void update_visuals();

    void awake() override;

private:
    [[nodiscard]] float clamped(float v) const;

    UiListeners<float> listeners_;
};

}  // namespace bv
