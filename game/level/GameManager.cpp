/*
 * Holds the level number and run-wide counters as statics, which outlive any one scene, and turns
 * a win, a loss or the player's death into a single end report. Each outcome method writes
 * is_game_status and then calls call_game_end, where the first call schedules
 * send_msg_for_game_end.
 */
#include "game/level/GameManager.h"

#include "engine/core/engine.h"

namespace game {

int GameManager::level_no = 0;
bool GameManager::waves_completed = false;
int GameManager::level_start_count = 0;

BV_DEFINE_COMPONENT(GameManager)

void GameManager::describe(bv::Describe<GameManager>& d) {
    d.static_field("level_no", &GameManager::level_no);
    d.static_field("waves_completed", &GameManager::waves_completed);
    d.static_field("level_start_count", &GameManager::level_start_count);
    d.field("counter", &GameManager::counter);
    d.field("is_game_end", &GameManager::is_game_end);
    d.field("max_humvee", &GameManager::max_humvee);
    d.field("max_heli", &GameManager::max_heli);
    d.field("game_end_called", &GameManager::game_end_called);
    d.field("is_game_status", &GameManager::is_game_status);
    d.message<&GameManager::call_game_end>("call_game_end");
    d.message<&GameManager::player_dead>("player_dead");
    d.message<&GameManager::game_lost_called>("game_lost_called");
    d.message<&GameManager::game_win_called>("game_win_called");
    d.message<&GameManager::send_msg_for_game_end>("send_msg_for_game_end");
}

void GameManager::start() {
    waves_completed = false;
    is_game_end = false;
}

void GameManager::call_game_end() {
    // Keeps the voice line and the report to one each, however many triggers arrive.
    if (game_end_called) return;
    game_end_called = true;
    invoke("send_msg_for_game_end", 0.4f);
    // The voice line follows the outcome known now; the report 0.4 s later reads it again.
    if (bv::GameObject* announcer = engine().find_with_tag("interactive_sound"))
        send_to(*announcer, is_game_status ? "play_mission_accomplished" : "play_generic_mission_fail");
}

void GameManager::player_dead() {
    is_game_status = false;
    call_game_end();
}

void GameManager::game_lost_called() {
    // Written even when the end is already under way: a loss 0.2 s after a win still changes what
    // the report says, though not the voice line.
    is_game_status = false;
    call_game_end();
}

void GameManager::game_win_called() {
    is_game_status = true;
    call_game_end();
}

void GameManager::send_msg_for_game_end() { send_to(game_object(), "game_is_ended", is_game_status); }

void choose_level(int level) { GameManager::level_no = level; }

}  // namespace game
