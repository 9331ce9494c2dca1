// The level buttons' labels of the shipped menu: every button reads its own place in the mission,
// whichever of its looks is shown, and the "LOCKED" texts keep their words.
#include "game/selection/GiveLevelNo.h"

#include "engine/core/game_object.h"
#include "engine/services/settings.h"
#include "engine/world/ui/text.h"
#include "game/selection/selection_menu.h"

namespace game::test {
namespace {

using LevelLabels = SelectionMenu;

TEST_F(LevelLabels, EveryButtonReadsItsPlaceInTheMission) {
    engine->settings().set_int("levels_unlocked", 29);
    open_missions();
    // Whatever the labels read before, showing the panel numbers them.
    for (int i = 1; i <= 30; ++i)
        for (const std::string& look : {level_open(i), level_locked(i)})
            object(look + "/Label").get_component<bv::Text>()->text = "?";
    for (int mission : {0, 1}) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        send("/Menu", "back_of_level_selection_pressed");
        send("/Menu", "mission_btn_pressed", mission);
        for (int i = 1; i <= 30; ++i) {
            const std::string expected = "LEVEL " + std::to_string(i);
            EXPECT_EQ(text(level_open(i) + "/Label"), expected);
            // Button 30 of mission 0 is the only locked one shown; it still reads 30, not 1.
            EXPECT_EQ(text(level_locked(i) + "/Label"), expected);
            EXPECT_EQ(text(level_locked(i) + "/Lock"), "LOCKED");
        }
    }
    EXPECT_TRUE(shown(level_locked(30) + "/Label"));
}

}  // namespace
}  // namespace game::test
