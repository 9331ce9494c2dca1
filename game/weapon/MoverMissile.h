// Flies a launcher's missile on its rigid body: thrust along its nose that builds up to
// `SpeedMax`, random shake, turning towards `Target` and, as a `Seeker`, finding the nearest
// object of its `TargetTag` ahead of it. Detonates its `Damage` half a second before its
// `LifeTime` ends and is removed at the end of it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/weapon/WeaponBase.h"

namespace game {

class MoverMissile : public WeaponBase {
    BV_COMPONENT(MoverMissile)

    // The missile goes off this long before its lifetime ends.
    static constexpr float kFuseBeforeEnd = 0.5f;

    void start() override;
    void fixed_update() override;
    void update() override;

    float Damping = 3.0f;
    float Speed = 80.0f;
    float SpeedMax = 80.0f;
    float SpeedMult = 1.0f;
    bv::Vec3 Noise{20.0f, 20.0f, 20.0f};
    float TargetLockDirection = 0.5f;
    int DistanceLock = 70;
    int DurationLock = 40;
    bool Seeker = false;
    float LifeTime = 5.0f;
    bool locked = false;
    int timetorock = 0;
    float timeCount = 0.0f;

private:
    void seek();
};

}  // namespace game
