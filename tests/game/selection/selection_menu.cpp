/*
 * Walks the menu scene to a chosen panel and spells out the object paths that the selection tests
 * look up there. Each opener calls the one before it, from main panel to missions to levels, so a
 * test calls only the last one it needs. Settings under test have to be written before that call,
 * because it loads the scene.
 */
#include "game/selection/selection_menu.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/services/settings.h"

namespace game::test {

void SelectionMenu::open_menu() {
    engine->settings().set_int("first_time", 1);
    engine->settings().set_int("language_selected", 1);
    load("main_menu");
    step();
}

void SelectionMenu::open_missions() {
    open_menu();
    press("/Menu/MainPanel/Play");
}

void SelectionMenu::open_levels(int mission) {
    open_missions();
    send("/Menu", "mission_btn_pressed", mission);
}

namespace {

std::string level_entry(int i) {
    char name[16];
    // Two digits with a leading zero: 3 gives Level03.
    std::snprintf(name, sizeof name, "Level%02d", i);
    return std::string("/Menu/LevelSelection/List/") + name;
}

}  // namespace

std::string SelectionMenu::level_open(int i) { return level_entry(i) + "/Open"; }
std::string SelectionMenu::level_locked(int i) { return level_entry(i) + "/Locked"; }
std::string SelectionMenu::mission_open(int k) {
    // `k` counts from 0 but the names count from 1, so 0 gives Mission1.
    return "/Menu/MissionSelection/Mission" + std::to_string(k + 1) + "/Open";
}
std::string SelectionMenu::mission_locked(int k) {
    return "/Menu/MissionSelection/Mission" + std::to_string(k + 1) + "/Locked";
}

int SelectionMenu::stars_shown(int i) const {
    int n = 0;
    for (int j = 1; j <= 3; ++j)
        if (shown(level_open(i) + "/Stars/Slot" + std::to_string(j) + "/Star")) ++n;
    return n;
}

std::string SelectionMenu::star_string(const std::string& digits) {
    std::string s = "0" + digits;
    s.resize(61, '0');
    return s;
}

}  // namespace game::test
