// The level countdown. On the game clock it counts the level record's `total_time` down and
// pushes the time left to the HUD (InGameGUI.update_time_gui) each time another whole second
// has gone, at most once a frame; the HUD ends the level when the time is up. It stands still
// while the time scale is 0. time_finished sends "end_the_game" to the object tagged "game_status".
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/level/array_start_pos.h"

namespace game {

class InGameGUI;

class time_controller : public bv::Component {
    BV_COMPONENT(time_controller)

    void start() override;
    void update() override;

    void add_time(float time_to_add);
    void time_finished();

    bool is_game_ended = false;
    float total_time = 90.0f;
    float init_time = 0.0f;
    float end_time = 0.0f;
    bv::Ref<InGameGUI> gui_script;
    bv::Ref<array_start_pos> env_meta_script;
    float time_change_at = 0.0f;

private:
    void push_to_hud();
};

}  // namespace game
