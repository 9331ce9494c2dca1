// An enemy bullet or rocket: flies straight to `target` at 150 units a second and is removed
// there. Touching the player's collider (tag "Player") sends the player "make_damage"; a rocket
// also goes off there ("show_explosion", "Active" to itself) and may hurt once more where it
// lands. A projectile never given a target is removed after a while.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class enemy_bullet_mover : public bv::Component {
    BV_COMPONENT(enemy_bullet_mover)

    static constexpr float kSpeed = 150.0f;
    static constexpr int kRocketLandingHit = 7;
    // A projectile nobody aimed is cleared after this many seconds of game time.
    static constexpr float kUnaimedLifetime = 10.0f;

    // Bullet damage of a level: half the level number, from 2 up to 5.
    [[nodiscard]] static float bullet_damage_of_level(int level);

    void awake() override;
    void start() override;
    void update() override;
    void on_trigger_enter(bv::Collider& other) override;

    bv::Vec3 target{0.0f};
    float damage = 2.0f;
    bool is_rocket = false;

private:
    void face_target();

    float unaimed_for_ = 0.0f;
};

}  // namespace game
