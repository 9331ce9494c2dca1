/*
 * Writes the wheel's choice straight into WeaponController::CurrentWeapon and keeps a copy in
 * currentWeapon.
 */
#include "game/weapon/TankHUD.h"

#include "engine/core/engine.h"
#include "game/weapon/WeaponController.h"

namespace game {

BV_DEFINE_COMPONENT(TankHUD)

void TankHUD::describe(bv::Describe<TankHUD>& d) {
    d.field("currentWeapon", &TankHUD::currentWeapon);
    d.field("weaponManager", &TankHUD::weaponManager);
}

void TankHUD::start() { weaponManager = get_component<WeaponController>(); }

void TankHUD::update() {
    WeaponController* w = weaponManager.get();
    if (!w) return;
    const int count = static_cast<int>(w->WeaponLists.size());
    const float wheel = engine().input().axis("Mouse ScrollWheel");
    // With three launchers, down from 0 gives 2 and up from 2 gives 0. An empty list gives -1 on
    // the way down, which LaunchWeapon() rejects.
    if (wheel < 0.0f && --w->CurrentWeapon < 0) w->CurrentWeapon = count - 1;
    if (wheel > 0.0f && ++w->CurrentWeapon >= count) w->CurrentWeapon = 0;
    currentWeapon = w->CurrentWeapon;
}

}  // namespace game
