// The draw of a launcher model: each time the model is shown it plays its clip "start_anim" (or,
// without a clip player, turns from `start_angle` to its resting `target_euler_angle` at 100
// degrees a second), and the holder (tag "weapon_controller") ignores the fire button meanwhile.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Animation;
}

namespace game {

class WeaponController;

class play_animation : public bv::Component {
    BV_COMPONENT(play_animation)

    static constexpr float kTurnSpeed = 100.0f;
    static constexpr float kSettleWithin = 5.0f;

    void on_enable() override;
    void update() override;

    bool play_anim = false;
    bv::Ref<WeaponController> weapon_controller;
    bv::Vec3 target_euler_angle{0.0f};
    bv::Vec3 start_angle{0.0f};
    bv::Ref<bv::Animation> anim;

private:
    void finish();
};

}  // namespace game
