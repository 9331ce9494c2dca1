/*
 * Flies in a straight line to target and destroys itself on the update after it gets there; target
 * must be set before start runs.
 */
#include "game/weapon/player_bullet_mover.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {

BV_DEFINE_COMPONENT(player_bullet_mover)

void player_bullet_mover::describe(bv::Describe<player_bullet_mover>& d) {
    d.field("target", &player_bullet_mover::target);
    d.field("target_object", &player_bullet_mover::target_object);
}

void player_bullet_mover::start() {
    if (bv::GameObject* cam = engine().find_with_tag("gun_view_camera")) cam->set_active(false);
    // A zero vector stands for no target, so the bullet is removed instead of flying to the world
    // origin.
    if (target == bv::Vec3(0.0f)) {
        engine().destroy(game_object());
        return;
    }
    transform().look_at(target);
}

void player_bullet_mover::update() {
    // An update may still come after start has asked for removal; it must not move the bullet.
    if (game_object().destroy_requested()) return;
    bv::Transform& t = transform();
    // The exact comparison works because move_towards stops on the target itself instead of
    // passing it.
    if (t.position() == target) {
        engine().destroy(game_object());
        return;
    }
    t.set_position(bv::move_towards(t.position(), target, kSpeed * delta_time()));
}

}  // namespace game
