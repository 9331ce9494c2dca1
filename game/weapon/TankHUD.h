// Weapon switching by scroll wheel for pointer devices: the wheel steps the holder's current
// weapon down or up through its launcher list, wrapping at both ends. Models and HUD flags are
// left as they are.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class WeaponController;

class TankHUD : public bv::Component {
    BV_COMPONENT(TankHUD)

    void start() override;
    void update() override;

    int currentWeapon = 0;
    bv::Ref<WeaponController> weaponManager;
};

}  // namespace game
