// The mission panel's locks: when the panel is shown, totals the stars of every level and opens
// each mission whose star count is reached (its open button shown, its locked look hidden),
// locking the others. Reads "stars_value1" to "stars_value3" and "levels_unlocked".
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class mission_sel_locking : public bv::Component {
    BV_COMPONENT(mission_sel_locking)

    static constexpr int kMissions = 3;

    int levels_unlocked = 1;
    std::vector<bv::Ref<bv::GameObject>> mission_locked;
    std::vector<bv::Ref<bv::GameObject>> mission_unlocked;
    int levels_in_mission = 30;
    int current_number_of_stars = 0;
    std::vector<int> unlock_values{0, 115, 220};

    void on_enable() override;
};

}  // namespace game
