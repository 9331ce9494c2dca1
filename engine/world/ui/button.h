// A pressable UI button. A press runs the handlers authored in on_click, in order, then the
// listeners code added; nothing happens while the button is not interactable, disabled or
// inactive. press_button() is how the harness and the touch input press one by object.
// A default button is pressed by the submit keys (Return, Space) and a cancel button by the
// back keys (Escape, Backspace, a phone's back button) while a finger could press it: see
// EventSystem.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/describe.h"
#include "engine/world/ui/ui_binding.h"

namespace bv {

class Engine;

class Button : public Component {
    BV_COMPONENT(Button)

    bool interactable = true;
    bool default_button = false;
    bool cancel_button = false;
    std::vector<UiBinding> on_click;

    // False when the press was ignored (not interactable, not active and enabled).
    bool press();

    int add_listener(std::function<void()> listener) { return listeners_.add(std::move(listener)); }
    bool remove_listener(int id) { return listeners_.remove(id); }
    // Listeners only; the authored handlers stay.
    void remove_all_listeners() { listeners_.clear(); }
    [[nodiscard]] std::size_t listener_count() const { return listeners_.size(); }

private:
    UiListeners<> listeners_;
};

// Presses the object's Button. False, with a log line naming the object, when it is inactive or
// has no enabled, interactable Button.
bool press_button(Engine& engine, GameObject& object);

}  // namespace bv
