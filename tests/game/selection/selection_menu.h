// The shipped main menu opened on its mission or level panel for the selection tests: a player
// who has seen the menu before, with the store written before the menu opens.
#pragma once

#include <string>

#include "game/menus/menu_scene.h"

namespace game::test {

class SelectionMenu : public MenuScene {
protected:
    // The menu scene after its first frame, on the main panel.
    void open_menu();
    // Mission panel shown through PLAY.
    void open_missions();
    // Level panel of `mission` (0..2), chosen as its mission button would.
    void open_levels(int mission);

    // Paths of level button i (1..30) of the level panel: its open button and its locked look.
    [[nodiscard]] static std::string level_open(int i);
    [[nodiscard]] static std::string level_locked(int i);
    [[nodiscard]] static std::string mission_open(int k);
    [[nodiscard]] static std::string mission_locked(int k);
    // Star pictures shown on the open button of level i.
    [[nodiscard]] int stars_shown(int i) const;

    // A star string with `digits` from index 1 on, padded to 61 characters with "0".
    [[nodiscard]] static std::string star_string(const std::string& digits);
};

}  // namespace game::test
