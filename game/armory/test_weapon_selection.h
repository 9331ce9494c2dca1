// A diagnostic for a test scene: on its first frame logs the selected weapon and the three
// upgrade levels `game_data` carries. Its three buttons are operations by name (the engine has
// no immediate-mode buttons): show `weapon_sel_menu`, load "weapon_selection", load
// "test_weapon_selection"; they are offered unless `weapon_selection.is_weapon_selection` is set.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class test_weapon_selection : public bv::Component {
    BV_COMPONENT(test_weapon_selection)

    bv::Ref<bv::GameObject> weapon_sel_menu;

    void start() override;

    void select_weapon_selection();
    void load_prev_scene();
    void next_scene();
};

}  // namespace game
