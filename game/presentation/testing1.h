// A side-to-side shake: once allowed (`allow_vibrate`), the object runs at 10 units a second
// between 3 units left and 3 units right of where it started, until `disallow_vib`.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class testing1 : public bv::Component {
    BV_COMPONENT(testing1)

    void start() override;
    void update() override;

    void allow_vibrate() { can_vibrate = true; }
    void disallow_vib() { can_vibrate = false; }

    float intial_x = 0.0f;
    float start_x = 0.0f;
    float final_x = 0.0f;
    bool flag_reached = false;
    // Content's "start" and "end": the two ends of the current swing.
    bv::Vec3 start_pos{0.0f};
    bv::Vec3 end_pos{0.0f};
    bool can_vibrate = false;

    static constexpr float kSpeed = 10.0f;
    static constexpr float kReach = 3.0f;
};

}  // namespace game
