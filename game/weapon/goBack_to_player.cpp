/*
 * Stays idle until "start_backing" arrives, then re-reads the player's position on each update, so
 * it follows a player who moves. Both ways out, arriving and having no player, go through finish,
 * which keeps the shared flag and the object's removal together.
 */
#include "game/weapon/goBack_to_player.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "game/weapon/golden_effect_controller.h"

namespace game {

BV_DEFINE_COMPONENT(goBack_to_player)

void goBack_to_player::describe(bv::Describe<goBack_to_player>& d) {
    d.field("start_going_back", &goBack_to_player::start_going_back);
    d.field("speed", &goBack_to_player::speed);
    d.field("target_obj", &goBack_to_player::target_obj);
    d.field("player_trans", &goBack_to_player::player_trans);
    d.message<&goBack_to_player::start_backing>("start_backing");
}

void goBack_to_player::start() {
    if (bv::GameObject* player = engine().find_with_tag("Player")) player_trans = player;
}

void goBack_to_player::start_backing(bv::GameObject* target) {
    start_going_back = true;
    target_obj = target;
}

void goBack_to_player::update() {
    if (!start_going_back) return;
    bv::Transform& t = transform();
    // The bullet is destroyed right after it sends "start_backing"; once the reference is empty
    // the object keeps its last orientation while it flies on.
    if (const bv::GameObject* target = target_obj.get()) t.look_at(target->transform().position());
    bv::GameObject* player = player_trans.get();
    if (!player) {
        // With nobody to fly back to, the level must not stay frozen on the golden flag.
        finish();
        return;
    }
    const bv::Vec3 home = player->transform().position();
    // At the default speed of 50 a frame of 0.02 s covers 1 unit.
    t.set_position(bv::move_towards(t.position(), home, speed * delta_time()));
    if (glm::distance(t.position(), home) < 1.0f || t.position() == home) finish();
}

void goBack_to_player::finish() {
    start_going_back = false;
    // The flag is static and outlives this object, so it has to be cleared before the object goes.
    golden_effect_controller::is_golden_bullet = false;
    engine().destroy(game_object());
}

}  // namespace game
