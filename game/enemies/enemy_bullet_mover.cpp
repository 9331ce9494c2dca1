/*
 * Carries a projectile to its target and destroys it on arrival, after the explosion message if it
 * is a rocket. Shooters write target once instantiate has returned, so start turns the object
 * again after the attempt in awake. Contact with the player sends damage on the way but does not
 * itself remove the projectile; that is left to update.
 */
#include "game/enemies/enemy_bullet_mover.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/world/physics/collider.h"
#include "game/level/GameManager.h"

namespace game {

BV_DEFINE_COMPONENT(enemy_bullet_mover)

void enemy_bullet_mover::describe(bv::Describe<enemy_bullet_mover>& d) {
    d.field("target", &enemy_bullet_mover::target);
    d.field("damage", &enemy_bullet_mover::damage);
    d.field("is_rocket", &enemy_bullet_mover::is_rocket);
}

// The integer division comes before the clamp: level 1 gives 0 and is raised to 2, level 7 gives
// 3, level 12 gives 6 and is cut to 5.
float enemy_bullet_mover::bullet_damage_of_level(int level) { return static_cast<float>(bv::clamp(level / 2, 2, 5)); }

void enemy_bullet_mover::face_target() {
    bv::Transform& t = transform();
    if (t.position() != target) t.look_at(target);
}

void enemy_bullet_mover::awake() { face_target(); }

void enemy_bullet_mover::start() {
    if (!is_rocket) damage = bullet_damage_of_level(GameManager::level_no);
    face_target();
}

void enemy_bullet_mover::update() {
    if (game_object().destroy_requested()) return;
    bv::Transform& t = transform();
    // The zero vector means that no target was given, so the projectile waits in place while its
    // lifetime runs.
    if (target == bv::Vec3(0.0f)) {
        unaimed_for_ += delta_time();
        if (unaimed_for_ >= kUnaimedLifetime) engine().destroy(game_object());
        return;
    }
    if (t.position() == target) {
        if (is_rocket) {
            send_to(game_object(), "show_explosion");
            // Both ends of the range can be drawn, so one rocket landing in four hurts the player,
            // at whatever distance the player is by then.
            if (random_int(1, 4) == 3)
                if (bv::GameObject* p = engine().find_with_tag("Player")) send_to(*p, "make_damage", kRocketLandingHit);
        }
        engine().destroy(game_object());
        return;
    }
    t.set_position(bv::move_towards(t.position(), target, kSpeed * delta_time()));
}

void enemy_bullet_mover::on_trigger_enter(bv::Collider& other) {
    bv::GameObject& hit = other.game_object();
    if (!hit.compare_tag("Player")) return;
    send_to(hit, "make_damage", damage);
    if (is_rocket) {
        send_to(game_object(), "show_explosion");
        send_to(game_object(), "Active");
    }
}

}  // namespace game
