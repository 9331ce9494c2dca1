// Authored data about where a mission starts (its level, record and start points); nothing in
// the game reads it at run time.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/level/array_start_pos.h"

namespace game {

class player_start : public bv::Component {
    BV_COMPONENT(player_start)

    int level_no = 0;
    bv::Ref<array_start_pos> start_positions_script;
    std::vector<bv::Ref<bv::GameObject>> mission_start_transform;
};

}  // namespace game
