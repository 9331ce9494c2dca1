/*
 * Keeps a fixed end moment and recomputes the time left from the clock each frame, so uneven
 * frames add no drift. start derives that moment from the level's total time, update pushes to the
 * HUD when the time left falls to the next mark, and add_time moves the end and sets a new mark.
 * Once is_game_ended is set, update does nothing more.
 */
#include "game/level/time_controller.h"

#include "engine/core/engine.h"
#include "game/level/InGameGUI.h"

namespace game {

BV_DEFINE_COMPONENT(time_controller)

void time_controller::describe(bv::Describe<time_controller>& d) {
    d.field("is_game_ended", &time_controller::is_game_ended);
    d.field("total_time", &time_controller::total_time);
    d.field("init_time", &time_controller::init_time);
    d.field("end_time", &time_controller::end_time);
    d.field("gui_script", &time_controller::gui_script);
    d.field("env_meta_script", &time_controller::env_meta_script);
    d.field("time_change_at", &time_controller::time_change_at);
    d.message<&time_controller::add_time>("add_time");
    d.message<&time_controller::time_finished>("time_finished");
}

void time_controller::start() {
    init_time = static_cast<float>(time());
    if (bv::GameObject* hud = engine().find_with_tag("ingamegui")) gui_script = hud->get_component<InGameGUI>();
    if (bv::GameObject* env = engine().find_with_tag("env")) env_meta_script = env->get_component<array_start_pos>();
    // Without a level record the authored time stands.
    if (const array_start_pos* record = env_meta_script.get()) total_time = record->total_time;
    end_time = total_time + init_time;
    // With 90 seconds the first push comes when 89 or less remain.
    time_change_at = total_time - 1.0f;
}

void time_controller::push_to_hud() {
    if (InGameGUI* hud = gui_script.get()) {
        hud->time_remain = total_time;
        hud->update_time_gui();
    }
}

void time_controller::update() {
    if (is_game_ended) return;
    total_time = end_time - static_cast<float>(time());
    // One push per frame: after a long frame the pushes catch up one second per frame.
    if (total_time <= time_change_at) {
        push_to_hud();
        // Steps from the old mark, not from the time left, so lateness does not build up: after a
        // push at 88.98 the next is due at 88.
        time_change_at -= 1.0f;
    }
    if (total_time <= 0.0f) is_game_ended = true;
}

void time_controller::add_time(float time_to_add) {
    end_time += time_to_add;
    total_time = end_time - static_cast<float>(time());
    push_to_hud();
    // Adding 10 seconds at 30 shows 40 now and 39 next; with the old mark the HUD would stand
    // still for about ten seconds.
    time_change_at = total_time - 1.0f;
}

void time_controller::time_finished() {
    if (is_game_ended) return;
    is_game_ended = true;
    if (bv::GameObject* status = engine().find_with_tag("game_status")) send_to(*status, "end_the_game");
}

}  // namespace game
