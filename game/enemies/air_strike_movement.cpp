/*
 * Flies the aircraft past the player and kills along the way. start computes the path and
 * schedules make_runable, which opens the gate in update; the first moving frame then starts the
 * kill routine, which runs in step with the flight.
 */
#include "game/enemies/air_strike_movement.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace game {

BV_DEFINE_COMPONENT(air_strike_movement)

void air_strike_movement::describe(bv::Describe<air_strike_movement>& d) {
    d.field("player_trans", &air_strike_movement::player_trans);
    d.field("start_pos", &air_strike_movement::start_pos);
    d.field("final_pos", &air_strike_movement::final_pos);
    d.field("can_move", &air_strike_movement::can_move);
    d.field("call_destruction", &air_strike_movement::call_destruction);
    d.message<&air_strike_movement::make_runable>("make_runable");
    d.message<&air_strike_movement::destroy_all_enemies>("destroy_all_enemies");
}

void air_strike_movement::start() {
    bv::Engine& e = engine();
    bv::GameObject* player = e.find_with_tag("Player");
    if (!player) {
        bv::log_info("Player not found");
        // Without a player the aircraft stays where it is, since update needs player_trans, but it
        // is still removed on time.
        e.destroy(game_object(), kLifetime);
        return;
    }
    player_trans = player;
    const bv::Vec3 p = player->transform().position();
    // Along the aircraft's own forward as it was placed.
    const bv::Vec3 d = transform().forward();
    // With the player at z = 100 and a forward of +z, the run goes from z = 50 to z = 250: 200
    // units, or about 1.7 s at kSpeed.
    start_pos = p - kStartBehind * d;
    final_pos = p + kFlyBeyond * d;
    transform().set_position(start_pos);
    transform().look_at(p);
    if (bv::GameObject* announcer = e.find_with_tag("interactive_sound"))
        send_to(*announcer, "play_request_air_support");
    invoke("make_runable", kRunAfter);
    e.destroy(game_object(), kLifetime);
}

void air_strike_movement::make_runable() { can_move = true; }

void air_strike_movement::update() {
    if (!can_move || !player_trans) return;
    // Scaling by frame time keeps the speed independent of frame rate, and move_towards stops at
    // final_pos without overshooting.
    transform().set_position(bv::move_towards(transform().position(), final_pos, kSpeed * delta_time()));
    if (!call_destruction) {
        // Set before the routine starts, so later frames only move the aircraft.
        call_destruction = true;
        start_routine(destroy_all_enemies());
    }
}

bv::Routine air_strike_movement::destroy_all_enemies() {
    // Those alive now; soldiers that arrive later are spared.
    std::vector<bv::Ref<bv::GameObject>> soldiers;
    // References are kept instead of raw pointers because a soldier may be destroyed during the
    // waits below.
    for (bv::GameObject* s : engine().find_all_with_tag("enemy_soldier")) soldiers.emplace_back(s);
    for (const bv::Ref<bv::GameObject>& s : soldiers) {
        if (bv::GameObject* alive = s.get()) send_to(*alive, "die_with_air_strike");
        // The pause also follows a soldier who is already gone, so ten entries take about 1 s
        // before the final blow.
        co_await bv::seconds(kBetweenKills);
    }
    // Searched only now, so this reaches whatever carries the tag after the last pause.
    for (bv::GameObject* enemy : engine().find_all_with_tag("Enemy")) send_to(*enemy, "damage", kEnemyBlow);
}

}  // namespace game
