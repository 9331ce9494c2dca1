/*
 * Opens missions by stars alone. on_enable totals the saved stars, compares the total with each
 * mission's entry in unlock_values, and sets the open and locked looks to opposite states.
 * levels_unlocked is refreshed as well but plays no part in the comparison.
 */
#include "game/selection/mission_sel_locking.h"

#include <cstddef>

#include "engine/core/engine.h"
#include "engine/services/settings.h"
#include "game/level/scene_lookup.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(mission_sel_locking)

void mission_sel_locking::describe(bv::Describe<mission_sel_locking>& d) {
    d.field("levels_unlocked", &mission_sel_locking::levels_unlocked);
    d.field("mission_locked", &mission_sel_locking::mission_locked);
    d.field("mission_unlocked", &mission_sel_locking::mission_unlocked);
    d.field("levels_in_mission", &mission_sel_locking::levels_in_mission);
    d.field("current_number_of_stars", &mission_sel_locking::current_number_of_stars);
    d.field("unlock_values", &mission_sel_locking::unlock_values);
}

void mission_sel_locking::on_enable() {
    const bv::Settings& settings = engine().settings();
    current_number_of_stars = progress::total_stars(settings);
    levels_unlocked = settings.get_int(progress::levels_unlocked);

    for (std::size_t k = 0; k < kMissions; ++k) {
        // A mission the panel gives no star count for stays locked: short lists never open one.
        const bool open = k < unlock_values.size() && current_number_of_stars >= unlock_values[k];
        // Each list is checked separately, so one that is too short just skips that look.
        if (k < mission_unlocked.size()) set_shown(mission_unlocked[k], open);
        if (k < mission_locked.size()) set_shown(mission_locked[k], !open);
    }
}

}  // namespace game
