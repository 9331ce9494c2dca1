// The way through the mission and level panels into a level: mission 1's first button is level
// 31, and a player's whole path from a fresh store through the first-run screen, the menu, the
// panels and a won level to the next level.
#include "engine/services/settings.h"
#include "game/level/GameManager.h"
#include "game/progression/progress_keys.h"
#include "game/selection/selection_menu.h"

namespace game::test {
namespace {

class SelectionFlow : public SelectionMenu {
protected:
    // From the weapon panel's START to the level scene's start panel; false when it never opens.
    bool start_level() {
        press("/Menu/WeaponSelection/Box/Play");
        if (!shown("/Menu/Loading")) return false;
        if (step_until_scene("1", 240) < 0) return false;
        step();
        return shown("/HUD/StartPanel");
    }
};

TEST_F(SelectionFlow, SecondMissionsFirstButtonIsLevel31) {
    engine->settings().set_string("stars_value1", star_string(std::string(29, '4')));  // 116 stars
    engine->settings().set_int("levels_unlocked", 31);
    open_missions();
    press(mission_open(1));
    ASSERT_TRUE(shown("/Menu/LevelSelection"));
    EXPECT_TRUE(shown(level_open(1)));
    EXPECT_FALSE(shown(level_open(2)));
    press(level_open(1));
    EXPECT_EQ(GameManager::level_no, 31);
    EXPECT_TRUE(shown("/Menu/WeaponSelection"));
    EXPECT_FALSE(shown("/Menu/LevelSelection"));
    ASSERT_TRUE(start_level());
    EXPECT_EQ(text("/HUD/StartPanel/Box/LevelText"), "31");
}

TEST_F(SelectionFlow, FromAFreshStoreToTheSecondLevel) {
    load("first_run");
    step();
    press("/FirstRun/Consent/Box/Agree");
    ASSERT_GT(step_until_scene("main_menu", 900), 0);
    step();
    press("/Menu/Languages/Box/English");
    press("/Menu/MainPanel/Play");
    // A new player: only the first mission and its first level are open.
    EXPECT_TRUE(shown(mission_open(0)));
    EXPECT_FALSE(shown(mission_open(1)));
    press(mission_open(0));
    EXPECT_TRUE(shown(level_open(1)));
    EXPECT_EQ(stars_shown(1), 0);
    EXPECT_TRUE(shown(level_locked(2)));
    press(level_open(1));
    ASSERT_TRUE(start_level());
    EXPECT_EQ(text("/HUD/StartPanel/Box/LevelText"), "1");

    press("/HUD/StartPanel/Box/Play");
    step();
    send("/HUD", "game_is_ended", true);
    for (int i = 0; i < 900 && !shown("/HUD/LevelComplete/Box/Next"); ++i) step();
    ASSERT_TRUE(shown("/HUD/LevelComplete/Box/Next"));
    press("/HUD/LevelComplete/Box/Next");
    // After level 1 the next one is chosen on the menu's level panel.
    ASSERT_GT(step_until_scene("main_menu", 240), 0);
    step();
    ASSERT_TRUE(shown("/Menu/LevelSelection"));
    EXPECT_EQ(engine->settings().get_int("levels_unlocked"), 2);
    EXPECT_TRUE(shown(level_open(2)));
    EXPECT_TRUE(shown(level_locked(3)));
    EXPECT_EQ(stars_shown(1), std::min(3, progress::stars_of_level(engine->settings(), 1)));
    press(level_open(2));
    ASSERT_TRUE(start_level());
    EXPECT_EQ(GameManager::level_no, 2);
    EXPECT_EQ(text("/HUD/StartPanel/Box/LevelText"), "2");
}

}  // namespace
}  // namespace game::test
