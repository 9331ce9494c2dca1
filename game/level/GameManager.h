// The level state shared across scenes (which level is played, how many level scenes this run
// has started) and the one-shot end trigger of a level. Sits on the HUD object ("ingamegui").
// call_game_end sends the announcer "play_mission_accomplished" or "play_generic_mission_fail"
// and, 0.4 s later, "game_is_ended" with the outcome to its own object. Answers "player_dead".
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class GameManager : public bv::Component {
    BV_COMPONENT(GameManager)

    static int level_no;
    static bool waves_completed;
    static int level_start_count;

    void start() override;

    void call_game_end();
    void player_dead();
    void game_lost_called();
    void game_win_called();
    // The store's play button asks whether the end is already under way.
    bool is_game_ended() { return game_end_called; }
    void send_msg_for_game_end();

    int counter = 0;
    bool is_game_end = false;
    int max_humvee = 0;
    int max_heli = 0;
    bool game_end_called = false;
    bool is_game_status = false;
};

// What level selection and `brenvale run --level N` do before a level scene loads.
void choose_level(int level);

}  // namespace game
