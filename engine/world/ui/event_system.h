// Turns touches into UI presses, as a finger does on a phone: a button is pressed when a touch
// that began on it also ends on it; a touch that begins on a slider drags its value along the
// slider's rectangle until the finger lifts. One EventSystem object in a scene serves every canvas.
#pragma once

#include <vector>

#include "engine/core/describe.h"

namespace bv {

class Slider;

class EventSystem : public Component {
    BV_COMPONENT(EventSystem)

    void update() override;
    void on_disable() override { held_.clear(); }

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

// The slider value a screen point stands for, along the slider's own rectangle and direction.
[[nodiscard]] float slider_value_at(const Slider& slider, Vec2 screen_point);

}  // namespace bv
