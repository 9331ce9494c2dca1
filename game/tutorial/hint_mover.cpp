/*
 * Steps the marker toward the target's current position each frame, so it follows a moving
 * soldier. A target must be set before the first update(), by content or get_enemy_obj(), because
 * an empty one destroys the marker.
 */
#include "game/tutorial/hint_mover.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {

BV_DEFINE_COMPONENT(hint_mover)

void hint_mover::describe(bv::Describe<hint_mover>& d) {
    d.field("enemy_player", &hint_mover::enemy_player);
    d.field("speed", &hint_mover::speed);
    d.message<&hint_mover::get_enemy_obj>("get_enemy_obj");
}

void hint_mover::get_enemy_obj(bv::GameObject* enemy) { enemy_player = enemy; }

void hint_mover::update() {
    bv::GameObject* enemy = enemy_player.get();
    if (!enemy) {
        engine().destroy(game_object());
        return;
    }
    bv::Transform& t = game_object().transform();
    const bv::Vec3 goal = enemy->transform().position();
    // Scaled by frame time: a speed of 25 over 0.02 seconds moves it 0.5 units.
    t.set_position(bv::move_towards(t.position(), goal, speed * engine().delta_time()));
    t.rotate(bv::Vec3{100.0f * engine().delta_time(), 0.0f, 0.0f});
    if (t.position() == goal) engine().destroy(game_object());
}

}  // namespace game
