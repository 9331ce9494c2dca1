/*
 * Starts a level in two steps: settle a valid level number in GameManager, then hand the level
 * scene's name to the loading panel. play_next_open_level only picks the number and leaves the
 * rest to play_chosen_level.
 */
#include "game/menus/next_open_level.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/settings.h"
#include "engine/world/scene/camera.h"
#include "game/level/GameManager.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(next_open_level)

void next_open_level::describe(bv::Describe<next_open_level>& d) {
    d.field("loading_panel", &next_open_level::loading_panel);
    d.message("play_next_open_level", &next_open_level::play_next_open_level);
    d.message("play_chosen_level", &next_open_level::play_chosen_level);
}

void next_open_level::play_next_open_level() {
    // A stored 0 or a negative number is raised to level 1.
    GameManager::level_no = std::max(1, engine().settings().get_int(progress::levels_unlocked, 1));
    play_chosen_level();
}

void next_open_level::play_chosen_level() {
    if (GameManager::level_no < 1) GameManager::level_no = 1;
    if (bv::Camera* cam = bv::main_camera(engine())) send_to(cam->game_object(), "Click");
    bv::GameObject* panel = loading_panel.get();
    if (!panel) return;
    // The panel is activated before the message because loading_text resets its loaded flag when
    // enabled.
    panel->set_active(true);
    send_to(*panel, "start_loading", std::string(kLevelScene));
}

}  // namespace game
