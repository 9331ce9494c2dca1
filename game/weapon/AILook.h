// An automatic shooter carrying a WeaponController: takes the nearest object of its target tags
// (the last tag that has any wins), turns toward it and fires a randomly chosen weapon while it
// faces the target, for at most 3 s before it looks again.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class WeaponController;

class AILook : public bv::Component {
    BV_COMPONENT(AILook)

    static constexpr float kTurnRate = 3.0f;
    static constexpr float kFacing = 0.9f;
    static constexpr float kTargetFor = 3.0f;

    void start() override;
    void update() override;

    std::vector<std::string> TargetTag{"Enemy"};
    int indexWeapon = 0;
    bv::Ref<bv::GameObject> target;
    bv::Ref<WeaponController> weapon;
    float timeAIattack = 0.0f;
};

}  // namespace game
