// The level panel's locks: when the panel is shown, opens the levels of the chosen mission
// (`main_menu_1.mission_no`) that "levels_unlocked" has reached and sends each open button
// `activate_stars` with its level's digit from the mission's star string ("stars_value1" to
// "stars_value3"); the other buttons show their locked look. Entry 0 of both lists holds no level.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class level_selection_locking : public bv::Component {
    BV_COMPONENT(level_selection_locking)

    int mission_selected = 0;
    int levels_unlocked = 1;
    std::string levels_star_string;
    std::vector<bv::Ref<bv::GameObject>> unlocked_levels;
    std::vector<bv::Ref<bv::GameObject>> locked_levels;

    void on_enable() override;

    // How many levels of mission `mission` are open with `unlocked` levels reached, `per_mission`
    // levels to a mission.
    [[nodiscard]] static int open_levels(int unlocked, int mission, int per_mission);
};

}  // namespace game
