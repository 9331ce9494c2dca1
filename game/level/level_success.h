// The results panel of a won level: shows the goals beside the result, ticks off each met goal
// one after the other (sending "play_tick_at_final" to the announcer per tick), stores the
// level's stars in "stars_value1..3" when they beat the stored count, and then shows its
// buttons. `is_effect_completed` tells others (the milestone reward) that the ticks are done.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/level/array_start_pos.h"

namespace bv {
class Text;
}

namespace game {

class level_success : public bv::Component {
    BV_COMPONENT(level_success)

    static bool is_effect_completed;

    // Goal order of `stars` and `ticks`.
    enum Goal { score_goal = 0, bullets_goal = 1, rings_goal = 2, time_goal = 3, goal_count = 4 };

    void start() override;

    void set_game_values(bool is_score_reached, bool is_more_rings_reached, bool is_add_bullets_reached,
                         bool is_time_saved, int total_score, int coins_earned);
    void set_stars(int number_of_stars);
    bv::Routine mark_the_ticks();

    bv::Ref<array_start_pos> env_meta_script;
    int req_score = 0;
    int more_ring = 0;
    int more_ring_no = 0;
    int add_bullets = 0;
    float time_of_star = 0.0f;
    int star_counter = 0;
    bv::Ref<bv::GameObject> sound_player;
    std::vector<bv::Ref<bv::GameObject>> stars;
    bv::Ref<bv::Text> score_req_text;
    bv::Ref<bv::Text> miss_bullets_text;
    bv::Ref<bv::Text> more_than_rings_text;
    bv::Ref<bv::Text> more_than_rings_no_text;
    bv::Ref<bv::Text> remaining_time;
    bv::Ref<bv::Text> coins;
    bv::Ref<bv::Text> total_scores;
    std::vector<bv::Ref<bv::GameObject>> ticks;
    std::vector<bv::Ref<bv::GameObject>> btns_to_activate;
    int level_no = 0;

private:
    void show_goal(int goal);
};

}  // namespace game
