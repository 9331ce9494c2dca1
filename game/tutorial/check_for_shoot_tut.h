// The tutorial's aim watch: while `is_hitted` is false (the look clears it each time the scope
// comes up during the tutorial) it casts the main camera's ray through the screen centre, and
// once that ray scores exactly 5 on a target board it freezes the drag ("do_not_move" to
// "Player") and moves the tutorial on to its shoot step.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class ingame_tutorial;

class check_for_shoot_tut : public bv::Component {
    BV_COMPONENT(check_for_shoot_tut)

    static bool is_hitted;

    void update() override;

    bv::Ref<ingame_tutorial> in_game_tut_script;
};

}  // namespace game
