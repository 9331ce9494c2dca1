/*
 * Decides which level buttons of the chosen mission are open. on_enable reads the saved progress
 * and the mission's star string, turns the progress into a count with open_levels, then walks both
 * button lists by level number, showing one look of each level and hiding the other. Open buttons
 * are also sent their star digit, which star_activator receives as a message.
 */
#include "game/selection/level_selection_locking.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/settings.h"
#include "game/level/scene_lookup.h"
#include "game/menus/main_menu_1.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(level_selection_locking)

void level_selection_locking::describe(bv::Describe<level_selection_locking>& d) {
    d.field("mission_selected", &level_selection_locking::mission_selected);
    d.field("levels_unlocked", &level_selection_locking::levels_unlocked);
    d.field("levels_star_string", &level_selection_locking::levels_star_string);
    d.field("unlocked_levels", &level_selection_locking::unlocked_levels);
    d.field("locked_levels", &level_selection_locking::locked_levels);
}

int level_selection_locking::open_levels(int unlocked, int mission, int per_mission) {
    // A mission size of 0 or less has no levels to open (and nothing to divide by).
    if (per_mission <= 0) return 0;
    // With 35 levels reached and 30 to a mission, `reached` is 1: mission 1 has 35 % 30 = 5 open
    // levels and mission 2 has none.
    const int reached = unlocked / per_mission;
    if (reached == mission) return unlocked % per_mission;
    if (reached < mission) return 0;
    // For a mission already passed the full total is returned. It is at least one mission's size,
    // so it covers all its levels; callers should read it as a limit, not an exact count.
    return unlocked;
}

void level_selection_locking::on_enable() {
    const bv::Settings& settings = engine().settings();
    levels_unlocked = settings.get_int(progress::levels_unlocked);
    mission_selected = main_menu_1::mission_no;
    const std::string_view key = mission_selected == 0   ? progress::stars_value1
                                 : mission_selected == 1 ? progress::stars_value2
                                                         : progress::stars_value3;
    levels_star_string = settings.get_string(key);

    const int open = open_levels(levels_unlocked, mission_selected, main_menu_1::levels_in_mission);
    // The two lists may differ in length; each button is handled where its list reaches.
    const std::size_t buttons = std::max(unlocked_levels.size(), locked_levels.size());
    // Index equals level number, so the loop starts at 1. With 5 open, entries 1 to 5 are open and
    // 6 onward locked.
    for (std::size_t i = 1; i < buttons; ++i) {
        const bool is_open = static_cast<int>(i) <= open;
        if (i < unlocked_levels.size()) {
            set_shown(unlocked_levels[i], is_open);
            if (bv::GameObject* button = unlocked_levels[i].get(); button && is_open)
                send_to(*button, "activate_stars", progress::star_digit(levels_star_string, static_cast<int>(i)));
        }
        if (i < locked_levels.size()) set_shown(locked_levels[i], !is_open);
    }
}

}  // namespace game
