// The impact and blast of a projectile: a direct hit on a DamageManager, or, when `Explosive`, a
// blast that hurts every DamageManager and pushes every body within `ExplosionRadius`. Triggered
// by contact (or a timer), by "Active" from a soldier or a rocket's mover; "show_explosion" shows
// its picture. Sends "explode" to "Enemy" objects it touches and, above 80 damage, a point
// "explode" to every "enemy_soldier".
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/weapon/DamageBase.h"

namespace game {

class Damage : public DamageBase {
    BV_COMPONENT(Damage)

    // Above this a projectile's contact is a blast for every soldier near it.
    static constexpr int kSoldierBlastAbove = 80;

    void start() override;
    void update() override;
    void on_collision_enter(const bv::Collision& collision) override;

    void Active();
    void show_explosion();
    void ExplosionDamage();
    void NormalDamage(const bv::Collision& collision);

    bool should_show_effect = false;
    bool Explosive = false;
    float ExplosionRadius = 20.0f;
    float ExplosionForce = 1000.0f;
    bool HitedActive = true;
    float TimeActive = 0.0f;
    float timetemp = 0.0f;
    bool is_rocket = false;
};

}  // namespace game
