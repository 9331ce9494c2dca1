// The look-sensitivity slider of the settings panel: opens at half the stored "sen_value" (the
// slider's 0..1 covers 0..2) and writes the touch look's MouseLook.sensitivity; moving it stores
// 2 x position, kept within 0.1..2.0. A stored value that is not a finite number in that range
// is read as the nearest one inside (0.5 when it is not a number at all).
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Slider;
}

namespace game {

class sensitivity_value : public bv::Component {
    BV_COMPONENT(sensitivity_value)

    static constexpr float kMin = 0.1f;
    static constexpr float kMax = 2.0f;

    bv::Ref<bv::Slider> sen_slider;

    void on_enable() override;
    void start() override;

    void set_value();
    // The slider's change handler; its value argument, if any, is not needed.
    void on_slider_change(const bv::Arg& value);
};

// "sen_value" as the game may use it.
[[nodiscard]] float usable_sensitivity(float stored);

}  // namespace game
