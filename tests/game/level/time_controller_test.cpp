// The level countdown on the game clock, pushing the time left to the HUD once per whole second.
#include "game/level/time_controller.h"

#include <gtest/gtest.h>

#include "engine/world/ui/text.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/level/level_scene.h"

namespace game {
namespace {

// Tests read the clock component and the HUD's copy of the time separately, because the HUD is
// updated only at pushes while the clock runs on between them.
class time_controller_scene : public test::LevelScene {
protected:
    void play(int level) {
        load(level);
        step();
        start_playing();
    }
    time_controller& clock() { return *object("/Clock").get_component<time_controller>(); }
    // Steps one frame; true when the HUD got a new time.
    bool pushed_this_frame() {
        // Exact float comparison is enough here: a push copies a later, smaller time into the HUD,
        // and without a push the value is untouched.
        const float before = hud().time_remain;
        step();
        return hud().time_remain != before;
    }
    const bv::Color& time_colour() { return object("/Canvas/Ingame/TimeText").get_component<bv::Text>()->color; }
};

TEST_F(time_controller_scene, FirstPushComesOneSecondAfterPlayStarts) {
    play(3);  // 60 s
    // The tolerance allows for one frame of 1/60 s that may already have been counted.
    EXPECT_NEAR(clock().total_time, 60.0f, 1.0f / 60.0f + 1e-4f);
    // No push has come after 0.95 s, so the label keeps its scene text. After 1.05 s the 59 s mark
    // is passed, and the next push is due at 58.
    run_for(0.95);
    EXPECT_EQ(text("/Canvas/Ingame/TimeText"), "authored");
    run_for(0.1);
    EXPECT_EQ(text("/Canvas/Ingame/TimeText"), "00:59");
    EXPECT_NEAR(hud().time_remain, 59.0f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(clock().time_change_at, 58.0f);
}

TEST_F(time_controller_scene, LongFrameGivesOnePushThenCatchesUpOneSecondPerFrame) {
    play(3);
    run_for(0.5);
    // One frame of 1/3 s at ten times speed jumps 3.3 s of game time.
    bv::Engine::set_time_scale(10.0f);
    // The clock falls from about 59.5 to 56.17, passing 59, 58 and 57 in one frame. Only one push
    // results and the mark moves one step, to 58. The next two frames push once each, moving it to
    // 57 and then 56.
    engine.step(1.0 / 3.0);
    bv::Engine::set_time_scale(1.0f);
    EXPECT_NEAR(clock().total_time, 60.0f - 0.5f - 10.0f / 3.0f, 0.05f);
    EXPECT_NEAR(hud().time_remain, clock().total_time, 1e-4f);
    EXPECT_FLOAT_EQ(clock().time_change_at, 58.0f);
    EXPECT_TRUE(pushed_this_frame());
    EXPECT_TRUE(pushed_this_frame());
    EXPECT_FLOAT_EQ(clock().time_change_at, 56.0f);
    // About 56.1 s left: caught up, the next push waits for 56 s.
    EXPECT_FALSE(pushed_this_frame());
    EXPECT_FALSE(pushed_this_frame());
}

// Adding time restarts the push rhythm from the new value. With about 20.4 s left, adding 5 gives
// 25.4, shown at once, and the next push is due at 24.4 rather than on a whole second.
TEST_F(time_controller_scene, AddTimeShowsAtOnceAndMovesTheNextPush) {
    play(3);
    while (clock().total_time > 20.4f) step();
    const float left = clock().total_time;
    engine.send(object("/Clock"), "add_time", 5.0f);
    EXPECT_NEAR(clock().total_time, left + 5.0f, 1e-3f);
    EXPECT_NEAR(hud().time_remain, left + 5.0f, 1e-3f);
    EXPECT_EQ(text("/Canvas/Ingame/TimeText"), "00:25");
    EXPECT_NEAR(clock().time_change_at, left + 4.0f, 1e-3f);
    // The push comes in the first frame at or below the mark, so the pushed time can undershoot it
    // by one frame at most.
    while (!pushed_this_frame()) {}
    EXPECT_LE(hud().time_remain, left + 4.0f + 1e-4f);
    EXPECT_GT(hud().time_remain, left + 4.0f - 1.0f / 60.0f - 1e-4f);
}

// From 45.5 s the pushes fall at 44.5, 43.5 and so on down to 0.5. The HUD therefore never
// receives a zero, and the manager is not told to end the game although the clock has stopped.
TEST_F(time_controller_scene, HalfSecondLevelTimeNeverEndsTheLevelByTime) {
    play(2);  // 45.5 s
    run_for(47.0);
    EXPECT_TRUE(clock().is_game_ended);
    EXPECT_FALSE(manager().game_end_called);
    EXPECT_LE(hud().time_remain, 0.5f);
    EXPECT_GT(hud().time_remain, 0.45f);
}

// The colour changes with the push at ten seconds, not at eleven. Adding 30 s afterwards must not
// bring the authored white back.
TEST_F(time_controller_scene, TimeTextTurnsRedAtTenSecondsAndStaysRed) {
    play(3);
    while (hud().time_remain > 11.0f) step();
    EXPECT_GT(hud().time_remain, 10.9f);
    EXPECT_EQ(time_colour(), (bv::Color{1.0f, 1.0f, 1.0f, 1.0f}));  // 11 s left: as authored
    while (hud().time_remain > 10.0f) step();
    EXPECT_EQ(time_colour(), (bv::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    engine.send(object("/Clock"), "add_time", 30.0f);
    EXPECT_EQ(time_colour(), (bv::Color{1.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(time_controller_scene, StandsStillWhileFrozen) {
    load(3);
    // Frames stepped before play starts must not use up level time.
    step(200);
    EXPECT_FLOAT_EQ(clock().total_time, 60.0f);
    start_playing();
    run_for(2.0);
    engine.send(object("/HUD"), "paused_btn_pressed");
    const float left = clock().total_time;
    run_for(3.0);
    EXPECT_EQ(clock().total_time, left);
}

// The object is found by its tag, so it is created before the message is sent. The second
// time_finished must not produce a second end_the_game.
TEST_F(time_controller_scene, TimeFinishedStopsOnceAndTellsTheStatusObject) {
    play(3);
    bv::GameObject& status = engine.create_object("Status");
    status.set_tag("game_status");
    engine.send(object("/Clock"), "time_finished");
    engine.send(object("/Clock"), "time_finished");
    EXPECT_TRUE(clock().is_game_ended);
    ASSERT_EQ(messages("end_the_game").size(), 1u);
    EXPECT_EQ(messages("end_the_game")[0]["to"], "/Status");
    const float shown_time = hud().time_remain;
    run_for(2.0);
    EXPECT_EQ(hud().time_remain, shown_time);
}

}  // namespace
}  // namespace game
