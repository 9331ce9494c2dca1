// The level panel of the shipped menu: which buttons of a mission open by "levels_unlocked", the
// star pictures each open button shows from its mission's star string (short or damaged strings
// read as padded with "0"), and lock lists of different lengths.
#include "game/selection/level_selection_locking.h"

#include "engine/core/game_object.h"
#include "engine/services/settings.h"
#include "game/menus/main_menu_1.h"
#include "game/selection/selection_menu.h"

namespace game::test {
namespace {

using LevelLock = SelectionMenu;

TEST_F(LevelLock, OpensTheLevelsTheMissionHasReached) {
    struct Case {
        int unlocked, mission, open;
        int per_mission = 30;
    };
    const Case cases[] = {
        {29, 0, 29},
        {30, 0, 30},
        {30, 1, 0},
        {31, 1, 1},
        {31, 0, 30},
        {1, 0, 1},
        {59, 1, 29},
        {60, 2, 0},
        {90, 2, 30},
        {0, 0, 0},
        {45, 2, 0},
        // A menu without levels in a mission opens none (and divides by nothing).
        {12, 0, 0, 0},
    };
    open_missions();
    for (const Case& c : cases) {
        SCOPED_TRACE("levels_unlocked " + std::to_string(c.unlocked) + ", mission " + std::to_string(c.mission));
        engine->settings().set_int("levels_unlocked", c.unlocked);
        main_menu_1::levels_in_mission = c.per_mission;
        // Shown again from the mission panel, as a player going back and forth does.
        send("/Menu", "back_of_level_selection_pressed");
        send("/Menu", "mission_btn_pressed", c.mission);
        ASSERT_TRUE(shown("/Menu/LevelSelection"));
        for (int i = 1; i <= 30; ++i) {
            EXPECT_EQ(shown(level_open(i)), i <= c.open) << "button " << i;
            EXPECT_EQ(shown(level_locked(i)), i > c.open) << "button " << i;
        }
        main_menu_1::levels_in_mission = 30;
    }
}

TEST_F(LevelLock, EachOpenButtonShowsItsLevelsStars) {
    struct Case {
        int mission;
        const char* stored;                      // the whole string as stored
        std::vector<std::pair<int, int>> stars;  // button, pictures shown
    };
    std::string full = star_string("30142");
    full[30] = '3';
    full[31] = '4';  // past the mission's levels: never read
    const Case cases[] = {
        // Four stars show all three pictures; index 30 is level 30.
        {0, full.c_str(), {{1, 3}, {2, 0}, {3, 1}, {4, 3}, {5, 2}, {6, 0}, {30, 3}}},
        // Short and damaged: a non-digit reads 0, past the end reads 0.
        {1, "02x", {{1, 2}, {2, 0}, {3, 0}, {30, 0}}},
        {2, "", {{1, 0}, {15, 0}, {30, 0}}},
    };
    engine->settings().set_int("levels_unlocked", 91);
    open_missions();
    for (const Case& c : cases) {
        SCOPED_TRACE("mission " + std::to_string(c.mission));
        engine->settings().set_string(c.mission == 0   ? "stars_value1"
                                      : c.mission == 1 ? "stars_value2"
                                                       : "stars_value3",
                                      c.stored);
        send("/Menu", "back_of_level_selection_pressed");
        send("/Menu", "mission_btn_pressed", c.mission);
        for (const auto& [button, pictures] : c.stars) EXPECT_EQ(stars_shown(button), pictures) << "button " << button;
    }
}

TEST_F(LevelLock, ListsOfDifferentLengthsAreEachReadWhereTheyReach) {
    engine->settings().set_int("levels_unlocked", 2);
    engine->settings().set_string("stars_value1", "02");
    engine->begin_batch();
    bv::GameObject& panel = engine->create_object("Panel");
    panel.set_active(false);
    std::vector<bv::GameObject*> open, locked;
    for (int i = 0; i < 3; ++i) open.push_back(&engine->create_object("Open" + std::to_string(i), &panel));
    for (int i = 0; i < 5; ++i) locked.push_back(&engine->create_object("Locked" + std::to_string(i), &panel));
    auto& lock = panel.add_component<level_selection_locking>();
    lock.unlocked_levels = {nullptr, open[1], open[2]};
    for (bv::GameObject* o : locked) lock.locked_levels.emplace_back(o);
    lock.locked_levels[2] = nullptr;  // a missing look is passed over
    engine->end_batch();

    panel.set_active(true);
    EXPECT_EQ(lock.levels_star_string, "02");
    EXPECT_TRUE(open[1]->active_self());
    EXPECT_TRUE(open[2]->active_self());
    EXPECT_FALSE(locked[1]->active_self());
    EXPECT_TRUE(locked[3]->active_self());
    EXPECT_TRUE(locked[4]->active_self());
}

}  // namespace
}  // namespace game::test
