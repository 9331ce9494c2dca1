// The results panel: ticks one after the other, one tick sound each, buttons at the end, stars
// stored only when they beat the stored count. Reached through a won level.
#include "game/level/level_success.h"

#include <gtest/gtest.h>

#include "engine/world/ui/image.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/level/level_scene.h"
#include "game/progression/progress_keys.h"

namespace game {
namespace {

class level_success_scene : public test::LevelScene {
protected:
    // Times are in seconds, and -1 means the event was not seen during the run.
    struct Result {
        double handed_over = -1.0;
        std::vector<double> tick_sounds;  // game time after the hand-over
        std::vector<int> fill_order;      // tick index in the order each became full
        double buttons = -1.0;            // when the buttons showed
    };

    // Wins level 3 (45 to score, 2 rings of 9+, 2 bonus bullets, 20 s for the time star).
    Result win(int score, int rings, int bonus, float time_left) {
        load(3);
        // Drops what the load traced, so the tick sounds collected below come from this run alone.
        engine.trace().clear();
        step();
        start_playing();
        // Set after play has begun, so starting the level cannot overwrite them, and before the
        // win message that has them judged.
        hud().current_score = score;
        hud().current_more_than = rings;
        hud().add_bullets = bonus;
        hud().time_remain = time_left;
        engine.send(object("/HUD"), "game_win_called");
        Result r;
        // A tick counts as filled once it has been emptied and has grown back to full.
        std::vector<bool> emptied(4, false), full(4, false);
        // 180 frames are 3 s. The slowest expected case shows its buttons about 1.42 s after the
        // hand-over, which leaves over 1.5 s for the hand-over itself.
        for (int i = 0; i < 180; ++i) {
            step();
            // Latches the first frame that shows the game ended; the sound and button times are
            // measured from it.
            if (r.handed_over < 0.0 && hud().is_game_ended) r.handed_over = engine.time();
            // Ticks are polled by index once a frame, so two filling in the same frame would be
            // listed in index order.
            for (int t = 0; t < 4; ++t) {
                const bv::GameObject& tick = object("/Canvas/Success/Tick" + std::to_string(t));
                // The tick of a missed goal stays hidden and must not enter the order.
                if (!tick.active_in_hierarchy()) continue;
                const float fill = tick.get_component<bv::Image>()->fill_amount;
                if (fill < 1.0f) emptied[t] = true;
                if (emptied[t] && !full[t] && fill >= 1.0f) {
                    full[t] = true;
                    r.fill_order.push_back(t);
                }
            }
            // Needs handed_over to be set already, since subtracting -1 would add a second to the
            // time.
            if (r.buttons < 0.0 && shown("/Canvas/Success/Next")) r.buttons = engine.time() - r.handed_over;
        }
        for (const bv::Json& m : messages("play_tick_at_final")) {
            EXPECT_EQ(m["to"], "/Announcer");
            r.tick_sounds.push_back(m["time"].get<double>() - r.handed_over);
        }
        return r;
    }
};

TEST_F(level_success_scene, AllFourGoalsTickInListOrderWithOneSoundEach) {
    // Meets all four goals: 50 against 45, 2 rings and 2 bullets against 2 each, and 30 s against
    // 20 s.
    const Result r = win(50, 2, 2, 30.0f);
    EXPECT_EQ(object("/Canvas/Success").get_component<level_success>()->star_counter, 4);
    EXPECT_EQ(r.fill_order, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(r.tick_sounds.size(), 4u);
    // The hand-over is only noticed after a frame has run, hence the two frames of tolerance.
    EXPECT_NEAR(r.tick_sounds[0], 0.5, 2.0 / 60.0);
    for (std::size_t i = 1; i < r.tick_sounds.size(); ++i)
        EXPECT_NEAR(r.tick_sounds[i] - r.tick_sounds[i - 1], 1.0 / 6.0, 1.5 / 60.0) << i;
    // Half a second of lead, four ticks of a sixth each and a quarter second of pause: about 1.42
    // s, give or take three frames.
    EXPECT_NEAR(r.buttons, 0.5 + 4.0 / 6.0 + 0.25, 3.0 / 60.0);
    EXPECT_TRUE(level_success::is_effect_completed);
    EXPECT_TRUE(shown("/Canvas/Success/Restart"));
    for (int s = 0; s < 4; ++s) EXPECT_TRUE(shown("/Canvas/Success/Star" + std::to_string(s))) << s;
    EXPECT_EQ(progress::stars_of_level(engine.settings(), 3), 4);
}

TEST_F(level_success_scene, OnlyTheScoreGoalTicksOneAndShowsTheButtonsSooner) {
    // A score of exactly 45 still meets the goal, while no rings, no bonus bullets and 5 s miss
    // the other three.
    const Result r = win(45, 0, 0, 5.0f);
    EXPECT_EQ(object("/Canvas/Success").get_component<level_success>()->star_counter, 1);
    EXPECT_EQ(r.fill_order, (std::vector<int>{0}));
    EXPECT_EQ(r.tick_sounds.size(), 1u);
    for (int t = 1; t < 4; ++t) EXPECT_FALSE(shown("/Canvas/Success/Tick" + std::to_string(t))) << t;
    // One tick instead of four brings the buttons at about 0.92 s, half a second sooner.
    EXPECT_NEAR(r.buttons, 0.5 + 1.0 / 6.0 + 0.25, 3.0 / 60.0);
    EXPECT_EQ(progress::stars_of_level(engine.settings(), 3), 1);
}

TEST_F(level_success_scene, ShowsTheGoalsBesideTheResult) {
    win(50, 2, 2, 30.0f);
    EXPECT_EQ(text("/Canvas/Success/ReqScore"), "45");
    EXPECT_EQ(text("/Canvas/Success/SaveBullets"), "2");
    EXPECT_EQ(text("/Canvas/Success/Rings"), "2");
    EXPECT_EQ(text("/Canvas/Success/RingNo"), "9");
    EXPECT_EQ(text("/Canvas/Success/StarTime"), "00:20");
    // The score reached, unlike ReqScore, which shows the 45 needed.
    EXPECT_EQ(text("/Canvas/Success/Score"), "50");
}

TEST_F(level_success_scene, StarsAreStoredOnlyWhenHigher) {
    // One digit per level: index 3 holds level 3, preset here to three stars.
    std::string stored = progress::empty_star_string();
    stored[3] = '3';
    engine.settings().set_string(progress::stars_value1, stored);
    // Score and rings are met, bullets and time are not; two is below the stored three, so the
    // string must stay as it was.
    win(50, 2, 0, 5.0f);  // two stars
    EXPECT_EQ(engine.settings().get_string(progress::stars_value1), stored);
    // The second win loads the scene anew on the same engine, so the stored string carries over
    // and four now replaces three.
    win(50, 2, 2, 30.0f);  // four
    stored[3] = '4';
    EXPECT_EQ(engine.settings().get_string(progress::stars_value1), stored);
}

TEST(level_success, StarsOfLevelsAtTheStringBoundaries) {
    // set_stars reads the shared level number, so a bare panel in an engine is enough here.
    struct Case {
        int level;
        std::string_view key;
        int index;
    };
    // Each key covers thirty levels counted from 1, so 47 is index 17 of the second key and 61 is
    // index 1 of the third. Levels 30 and 60 stay at index 30 of their own key, where a plain
    // remainder would give 0.
    const Case cases[] = {{30, progress::stars_value1, 30},
                          {47, progress::stars_value2, 17},
                          {60, progress::stars_value2, 30},
                          {61, progress::stars_value3, 1}};
    for (const Case& c : cases) {
        // A new engine for each case keeps the settings apart; levels 47 and 60 share a key, and a
        // digit left by one would spoil the other's expected string.
        bv::Engine engine;
        progress::seed_main_menu(engine.settings());
        level_success& panel = engine.create_object("Panel").add_component<level_success>();
        GameManager::level_no = c.level;
        panel.set_stars(3);
        std::string expected = progress::empty_star_string();
        expected[static_cast<std::size_t>(c.index)] = '3';
        EXPECT_EQ(engine.settings().get_string(c.key), expected) << c.level;
        // A lower count after a higher one must leave the stored 3 alone.
        panel.set_stars(1);
        EXPECT_EQ(engine.settings().get_string(c.key), expected) << c.level;
    }
    // This test has no fixture to reset the statics, so the shared level number is put back by
    // hand.
    GameManager::level_no = 0;
}

}  // namespace
}  // namespace game
