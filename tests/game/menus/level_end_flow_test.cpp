// Leaving the shipped level scene: HOME, RETRY and NEXT of the results panel and the failed
// panel's buttons all go through the loading screen.
#include "game/audio/GameManager1.h"
#include "game/level/GameManager.h"
#include "game/menus/menu_scene.h"

namespace game::test {
namespace {

class LevelEnd : public MenuScene {
protected:
    // Level `level` played to its end, won or lost, with the leave buttons on screen.
    void finish(int level, bool won, const std::string& button) {
        engine->settings().set_int("first_time", 1);
        engine->settings().set_int("language_selected", 1);
        GameManager::level_no = level;
        load("1");
        step();
        press("/HUD/StartPanel/Box/Play");
        step();
        send("/HUD", "game_is_ended", won);
        for (int i = 0; i < 600 && !shown(button); ++i) step();
        ASSERT_TRUE(shown(button)) << button;
    }
    [[nodiscard]] int scene_switches(std::string_view name) {
        int n = 0;
        for (const bv::Json& line : engine->trace().of_kind("scene"))
            if (line.value("name", "") == name) ++n;
        return n;
    }
};

TEST_F(LevelEnd, HomeLoadsTheMenu) {
    finish(3, true, "/HUD/LevelComplete/Box/Home");
    press("/HUD/LevelComplete/Box/Home");
    EXPECT_TRUE(shown("/HUD/Loading"));
    EXPECT_GT(step_until_scene("main_menu", 120), 30);  // the "99%" hold at least
    step();
    EXPECT_TRUE(shown("/Menu/MainPanel"));
}

TEST_F(LevelEnd, RetryReloadsTheLevelThroughTheLoadingScreen) {
    for (const char* button : {"/HUD/LevelComplete/Box/Restart", "/HUD/LevelFailed/Box/Restart"}) {
        SCOPED_TRACE(button);
        relaunch();
        finish(3, std::string(button).find("Complete") != std::string::npos, button);
        press(button);
        EXPECT_TRUE(shown("/HUD/Loading"));
        for (int i = 0; i < 120 && scene_switches("1") < 2; ++i) step();
        EXPECT_EQ(scene_switches("1"), 2);
        EXPECT_EQ(GameManager::level_no, 3);
    }
}

TEST_F(LevelEnd, FailedHomeAndNextAfterLevelOne) {
    finish(2, false, "/HUD/LevelFailed/Box/Home");
    press("/HUD/LevelFailed/Box/Home");
    EXPECT_GT(step_until_scene("main_menu", 120), 0);

    // Level 1 won: NEXT plays level 2 from the level selection of the menu.
    relaunch();
    finish(1, true, "/HUD/LevelComplete/Box/Next");
    press("/HUD/LevelComplete/Box/Next");
    EXPECT_EQ(GameManager::level_no, 2);
    EXPECT_GT(step_until_scene("main_menu", 120), 0);
    step();
    EXPECT_TRUE(shown("/Menu/LevelSelection"));
    EXPECT_FALSE(GameManager1::make_weapon_selection);
}

}  // namespace
}  // namespace game::test
