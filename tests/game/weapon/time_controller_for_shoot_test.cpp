// The steady-aim countdown in the range scene: shown through the zoom panel's "enable_time_bar",
// warning in yellow and red, firing through "time_up" once, ducking the music and the breath,
// and holding still while a golden shot runs.
#include "game/weapon/time_controller_for_shoot.h"

#include <gtest/gtest.h>

#include "engine/world/animation/animator.h"
#include "engine/world/audio/audio_source.h"
#include "engine/world/ui/image.h"
#include "game/audio/ingame_music.h"
#include "game/weapon/golden_effect_controller.h"
#include "game/weapon/golden_scene.h"

namespace game {
namespace {

// Works the bar through messages to the zoom panel, as the scope does. Each accessor searches the
// scene again, so the tests that call open() inside a loop never hold a reference into the scene
// loaded before.
class time_controller_for_shoot_scene : public test::GoldenRange {
protected:
    time_controller_for_shoot& bar() {
        return *object("/ZoomPanel/TimeBar").get_component<time_controller_for_shoot>();
    }
    bv::Image& bar_image() { return *object("/ZoomPanel/TimeBar").get_component<bv::Image>(); }
    bv::Image& overlay() { return *object("/Damage").get_component<bv::Image>(); }
    bv::Animator& overlay_anim() { return *object("/Damage").get_component<bv::Animator>(); }
    bv::AudioSource& breath() { return *object("/Breath").get_component<bv::AudioSource>(); }
    float music_volume() { return object("/Music").get_component<bv::AudioSource>()->volume; }
    void scope_up() {
        engine.send(object("/ZoomPanel"), "enable_time_bar");
        // Lets the bar run one frame, so its remaining time may already be a frame short of full.
        // Ending the aim does not step; the caller does that.
        step();
    }
    void scope_down() { engine.send(object("/ZoomPanel"), "disable_time_bar"); }
    void run_until_left(float seconds) {
        // At 60 steps a second, 3000 steps are 50 seconds, well beyond the longest aim of 15.
        ASSERT_TRUE(step_until([&] { return bar().total_time <= seconds; }, 3000));
    }
};

TEST(time_controller_for_shoot, FullLengthShrinksWithTheLevel) {
    struct Case {
        int level;
        float seconds;
    };
    // The length is 15 seconds less 0.083 for each level: level 60 gives 15 - 4.98 = 10.02, and
    // level 120 gives 15 - 9.96 = 5.04.
    for (const Case& c : {Case{1, 14.917f}, Case{60, 10.02f}, Case{120, 5.04f}, Case{0, 15.0f}})
        EXPECT_FLOAT_EQ(time_controller_for_shoot::full_time(c.level), c.seconds) << c.level;
}

TEST_F(time_controller_for_shoot_scene, EachScopeUpRunsTheFullLevelLength) {
    for (int level : {1, 60}) {
        open(level);
        scope_up();
        const float full = time_controller_for_shoot::full_time(level);
        EXPECT_EQ(bar().temp_time, full) << level;
        EXPECT_FLOAT_EQ(bar().end_time - bar().init_time, full) << level;
        // The warnings sit at half and a quarter of the time left. For level 1, with 14.917
        // seconds, that is about 7.46 and 3.73.
        EXPECT_FLOAT_EQ(bar().break_point_sf, full / 2.0f) << level;
        EXPECT_FLOAT_EQ(bar().break_point_tf, full / 4.0f) << level;
        EXPECT_EQ(bar_image().color, time_controller_for_shoot::kGreen);
        // A second aim later starts from the full length again, not from what was left.
        run_until_left(full * 0.3f);
        scope_down();
        run_for(1.0);
        scope_up();
        EXPECT_NEAR(bar().total_time, full, 1.0f / 60.0f + 1e-4f) << level;
        // The first aim stopped at 0.3 of its length, past the yellow mark at half, so green here
        // shows that the second aim reset the colour as well as the time.
        EXPECT_EQ(bar_image().color, time_controller_for_shoot::kGreen) << level;
        EXPECT_FALSE(bar().one_time_green);
        EXPECT_FALSE(bar().one_time_red);
        EXPECT_NEAR(bar_image().fill_amount, 1.0f, 0.01f);
    }
}

TEST_F(time_controller_for_shoot_scene, WarnsYellowAtHalfAndRedAtAQuarterThenFiresOnce) {
    open(1);
    // Kept before the aim starts, because the warnings tint the overlay and the end of the aim
    // must bring this colour back.
    const bv::Color authored = overlay().color;
    scope_up();
    EXPECT_FLOAT_EQ(music_volume(), ingame_music::kDuckedVolume);
    EXPECT_TRUE(breath().is_playing());
    EXPECT_EQ(breath().clip.name, "golden_breath_calm");

    const float full = bar().temp_time;
    // Stops about three frames short of the half mark, where the overlay must still be off.
    run_until_left(full / 2.0f + 0.05f);
    EXPECT_FALSE(overlay().enabled());
    step_until([&] { return bar().total_time <= full / 2.0f; });
    EXPECT_EQ(bar_image().color, time_controller_for_shoot::kYellow);
    EXPECT_EQ(overlay().color, time_controller_for_shoot::kYellow);
    EXPECT_TRUE(overlay().enabled());
    EXPECT_TRUE(overlay_anim().enabled());
    EXPECT_NEAR(bar_image().fill_amount, 0.5f, 0.01f);
    // Yellow changes only what is seen; the breath switches to the heavy clip at red.
    EXPECT_TRUE(messages_to("change_sound", "/Breath").empty());

    run_until_left(full / 4.0f);
    EXPECT_EQ(bar_image().color, time_controller_for_shoot::kRed);
    EXPECT_EQ(overlay().color, time_controller_for_shoot::kRed);
    EXPECT_EQ(messages_to("change_sound", "/Breath").size(), 1u);
    EXPECT_EQ(breath().clip.name, "golden_breath_heavy");

    ASSERT_TRUE(step_until([&] { return !shown("/ZoomPanel/TimeBar"); }, 2000));
    // Five more seconds give a repeated "time_up" the chance to show before the messages are
    // counted.
    run_for(5.0);
    EXPECT_EQ(messages_to("time_up", "/Player").size(), 1u);
    EXPECT_TRUE(bar().is_game_ended);
    EXPECT_FALSE(overlay().enabled());
    EXPECT_FALSE(overlay_anim().enabled());
    EXPECT_EQ(overlay().color, authored);
    EXPECT_FLOAT_EQ(music_volume(), ingame_music::kPlayVolume);
    EXPECT_FALSE(breath().is_playing());
    EXPECT_EQ(messages_to("change_sound", "/Breath").size(), 1u);
}

TEST_F(time_controller_for_shoot_scene, EndingTheAimEarlyOrInTheRedRestoresMusicAndSilence) {
    // 0.8 ends the aim while still green; 0.2 ends it below the quarter mark, with the red overlay
    // and heavy breath active and needing to be undone.
    for (float end_at : {0.8f, 0.2f}) {
        open(1);
        scope_up();
        const float full = bar().temp_time;
        run_until_left(full * end_at);
        scope_down();
        step();
        EXPECT_FALSE(shown("/ZoomPanel/TimeBar")) << end_at;
        EXPECT_FALSE(overlay().enabled()) << end_at;
        EXPECT_FALSE(overlay_anim().enabled()) << end_at;
        EXPECT_FLOAT_EQ(music_volume(), ingame_music::kPlayVolume) << end_at;
        EXPECT_FALSE(breath().is_playing()) << end_at;
        // Ending the aim by hand must not fire the rifle, even in the red.
        EXPECT_TRUE(messages("time_up").empty()) << end_at;
        if (end_at > 0.5f) EXPECT_FALSE(bar().one_time_green);
    }
}

TEST_F(time_controller_for_shoot_scene, GoldenShotFreezesTheBarButNotTheEndTime) {
    open(1);
    scope_up();
    run_for(2.0);
    const float end_time = bar().end_time;
    const float fill = bar_image().fill_amount;
    const float left = bar().total_time;
    // Set by hand, so the hold is tested without a bullet in flight. The flag is static and
    // outlives the scene, so it is cleared again below.
    golden_effect_controller::is_golden_bullet = true;
    run_for(3.0);
    // Compared exactly: while the flag is up the bar must not be updated at all.
    EXPECT_EQ(bar_image().fill_amount, fill);
    EXPECT_EQ(bar().total_time, left);
    // About 12.9 seconds are left at the freeze. As the end time does not move, the first update
    // after three held seconds drops to about 9.9.
    EXPECT_EQ(bar().end_time, end_time);
    golden_effect_controller::is_golden_bullet = false;
    step();
    // The game clock went on meanwhile: the three seconds are gone from the aim.
    EXPECT_NEAR(bar().total_time, left - 3.0f - 1.0f / 60.0f, 0.02f);
}

TEST_F(time_controller_for_shoot_scene, RealGoldenBulletHoldsTheBarUntilItsCameraIsBack) {
    open(1);
    scope_up();
    run_for(1.0);
    fire_golden(10);
    // The bar must be held by the end of these two steps, since the fill read next is compared
    // exactly once the flight is over.
    step(2);
    const float fill = bar_image().fill_amount;
    ASSERT_TRUE(step_until([&] { return !golden_effect_controller::is_golden_bullet; }));
    EXPECT_EQ(bar_image().fill_amount, fill);
    step();
    // The flag has just dropped with the fill untouched; a single step is enough for the countdown
    // to resume.
    EXPECT_LT(bar_image().fill_amount, fill);
}

}  // namespace
}  // namespace game
