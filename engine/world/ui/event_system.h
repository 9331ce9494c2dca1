// Turns touches into UI presses, as a finger does on a phone: a button is pressed when a touch
// that began on it also ends on it; a touch that begins on a slider drags its value along the
// slider's rectangle until the finger lifts. A touch that begins on any raycast target (a button,
// a slider, a panel) belongs to the UI: ui_owns_touch() tells the game's touch look to leave it.
// Keys: Return and Space press the default button a finger could reach, Escape and Backspace (the
// phone's back button) the cancel button; with no cancel button in reach, on_back runs.
// One EventSystem object in a scene serves every canvas.
#pragma once

#include <vector>

#include "engine/core/describe.h"
#include "engine/world/ui/ui_binding.h"

namespace bv {

class Button;
class Engine;
class Slider;

class EventSystem : public Component {
    BV_COMPONENT(EventSystem)

    // What the back keys do where no cancel button is in reach (a menu's exit question).
    std::vector<UiBinding> on_back;

    void update() override;
    void on_disable() override { held_.clear(); }

    // Presses the default (submit) or cancel (back) button a finger could reach; the back
    // request runs on_back when there is none.
    void submit();
    void back();

private:
    struct Held {
        int finger = 0;
        Ref<GameObject> button;
        Ref<Slider> slider;
    };

    void begin(int finger, Vec2 position);
    Held* find(int finger);

    std::vector<Held> held_;
};

// Whether a touch beginning at this point belongs to the UI rather than to `aim_area` (the
// picture that hands its touches to the game): true when the topmost raycast target there is
// anything but the aim area or a child of it.
[[nodiscard]] bool ui_owns_touch(Engine& engine, Vec2 screen_point, const GameObject* aim_area);

// The enabled, interactable default (or cancel) button whose centre a touch would press, the
// topmost one when several are in reach.
[[nodiscard]] Button* reachable_button(Engine& engine, bool cancel);

// The slider value a screen point stands for, along the slider's own rectangle and direction.
[[nodiscard]] float slider_value_at(const Slider& slider, Vec2 screen_point);

}  // namespace bv
