// Flies a launcher's straight projectile: pushes its rigid body along its nose at `Speed`
// (building up to `SpeedMax`), or, when the body flies itself (`RigidbodyProjectile`), keeps its
// nose along its flight. Removed after `Lifetime` seconds.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/weapon/WeaponBase.h"

namespace game {

class MoverBullet : public WeaponBase {
    BV_COMPONENT(MoverBullet)

    void start() override;
    void fixed_update() override;

    int Lifetime = 0;
    float Speed = 80.0f;
    float SpeedMax = 80.0f;
    float SpeedMult = 1.0f;
};

}  // namespace game
