// The mission panel of the shipped menu: each mission opens at its star total (115 and 220),
// counting only the digits of levels, and a mission the panel has no star count for stays locked.
#include "game/selection/mission_sel_locking.h"

#include "engine/core/game_object.h"
#include "engine/services/settings.h"
#include "game/selection/selection_menu.h"

namespace game::test {
namespace {

using MissionLock = SelectionMenu;

// `total` stars spread over the 90 levels, four at most per level, into the three strings; the
// unused indexes 0 and 31..60 carry digits the total must not count.
void store_stars(bv::Settings& settings, int total) {
    const char* keys[] = {"stars_value1", "stars_value2", "stars_value3"};
    for (const char* key : keys) {
        std::string s(61, '0');
        s[0] = '9';
        s[45] = '9';
        for (int i = 1; i <= 30 && total > 0; ++i) {
            const int d = std::min(4, total);
            s[static_cast<std::size_t>(i)] = static_cast<char>('0' + d);
            total -= d;
        }
        settings.set_string(key, s);
    }
}

TEST_F(MissionLock, MissionsOpenAtTheirStarCounts) {
    struct Case {
        int stars;
        bool mission2, mission3;
    };
    open_menu();
    for (const Case& c : {Case{0, false, false}, Case{114, false, false}, Case{115, true, false},
                          Case{219, true, false}, Case{220, true, true}, Case{360, true, true}}) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars");
        store_stars(engine->settings(), c.stars);
        send("/Menu", "back_of_mission_pressed");
        press("/Menu/MainPanel/Play");
        const bool open[] = {true, c.mission2, c.mission3};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(shown(mission_open(k)), open[k]) << "mission " << k;
            EXPECT_EQ(shown(mission_locked(k)), !open[k]) << "mission " << k;
        }
        EXPECT_EQ(object("/Menu/MissionSelection").get_component<mission_sel_locking>()->current_number_of_stars,
                  c.stars);
    }
}

TEST_F(MissionLock, StarsOpenAMissionBeforeItsLevelsAre) {
    store_stars(engine->settings(), 115);
    engine->settings().set_int("levels_unlocked", 12);
    open_missions();
    press(mission_open(1));
    ASSERT_TRUE(shown("/Menu/LevelSelection"));
    for (int i = 1; i <= 30; ++i) EXPECT_TRUE(shown(level_locked(i)) && !shown(level_open(i))) << "button " << i;
    // The locked card says how many stars it asks for.
    EXPECT_EQ(text(mission_locked(2) + "/Need/Stars"), "220");
}

TEST_F(MissionLock, AMissionWithoutAStarCountStaysLocked) {
    store_stars(engine->settings(), 300);
    engine->begin_batch();
    bv::GameObject& panel = engine->create_object("Panel");
    panel.set_active(false);
    auto& lock = panel.add_component<mission_sel_locking>();
    std::vector<bv::GameObject*> open, locked;
    for (int k = 0; k < 3; ++k) {
        open.push_back(&engine->create_object("Open" + std::to_string(k), &panel));
        locked.push_back(&engine->create_object("Locked" + std::to_string(k), &panel));
        lock.mission_unlocked.emplace_back(open.back());
    }
    lock.mission_locked = {locked[0], locked[1]};  // the third look is missing
    lock.unlock_values = {0, 100};                 // and so is the third star count
    engine->end_batch();

    panel.set_active(true);
    EXPECT_TRUE(open[0]->active_self());
    EXPECT_TRUE(open[1]->active_self());
    EXPECT_FALSE(open[2]->active_self());
    EXPECT_FALSE(locked[0]->active_self());
    EXPECT_FALSE(locked[1]->active_self());
}

}  // namespace
}  // namespace game::test
