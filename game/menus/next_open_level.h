// Stands in for the mission, level and weapon panels until they are built: its PLAY starts the
// highest open level ("levels_unlocked") through the loading panel, and play_chosen_level starts
// the level already chosen (GameManager.level_no), both in the level scene "1".
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class next_open_level : public bv::Component {
    BV_COMPONENT(next_open_level)

    static constexpr const char* kLevelScene = "1";

    bv::Ref<bv::GameObject> loading_panel;

    void play_next_open_level();
    void play_chosen_level();
};

}  // namespace game
