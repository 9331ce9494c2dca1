// The touch look on the range: which touches start, hold and end an aim, the gates that silence
// it, the turn per pixel, the wobble strengths and the opening swing to the start yaw.
#include "game/weapon/MouseLook.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/world/scene/camera.h"
#include "game/level/array_start_pos.h"
#include "game/level/InGameGUI.h"
#include "game/progression/game_data.h"
#include "game/progression/progress_keys.h"
#include "game/weapon/Gun.h"
#include "game/weapon/golden_effect_controller.h"
#include "game/weapon/rifle_range.h"

namespace game {
namespace {

// Plays scripted touches against the look on the rifle range and reads the outcome from two
// places: the look's own fields and the messages recorded along the way. A touch is given by
// finger id and screen position, and the tests step the engine before they check what it did. An
// aim is on while slider_finger_id holds a finger, with -1 meaning none, and a shot counts once
// for each shoot_pressed message. Cases that depend on settings write them before the range is
// opened, while mode and limit fields are changed after loading.
class MouseLook_range : public test::RifleRange {
protected:
    [[nodiscard]] bool aiming() const { return look().slider_finger_id != -1; }
    int shots() { return static_cast<int>(messages("shoot_pressed").size()); }
};

TEST_F(MouseLook_range, OnlyATouchBeginningOnTheAimAreaStartsAnAim) {
    open();
    touch("down", 0, 210, 300);  // between the zoom slider and the aim area
    step(3);
    EXPECT_FALSE(aiming());
    touch("move", 0, 640, 400);  // sliding onto the aim area is not beginning there
    step(3);
    EXPECT_FALSE(aiming());
    touch("up", 0, 640, 400);
    step(2);
    // The aiming() checks sample only some frames. The empty message list also rules out an aim
    // that began and ended between them.
    EXPECT_TRUE(messages("make_true_late_update").empty());
}

TEST_F(MouseLook_range, ASecondFingerNeverTakesOverTheAim) {
    open();
    touch("down", 0, 640, 400);
    step();
    touch("down", 1, 900, 400);
    step();
    EXPECT_EQ(look().slider_finger_id, 0);
    EXPECT_EQ(messages("make_true_late_update").size(), 1u);
    ASSERT_TRUE(raise_scope(0));
    // The scope is up and finger 0 is still, so a change in yaw after this point could only come
    // from finger 1's 100 pixel drag.
    const float yaw = look().rotationXtemp;
    touch("move", 1, 1000, 400);
    step();
    EXPECT_FLOAT_EQ(look().rotationXtemp, yaw);
    touch("up", 1, 1000, 400);
    step(2);
    EXPECT_TRUE(aiming());
    EXPECT_EQ(shots(), 0);
    release(0);
    EXPECT_EQ(shots(), 1);
}

TEST_F(MouseLook_range, ATouchOnTheShownZoomSliderStopsTouchHandling) {
    open();
    touch("down", 1, 100, 400);  // on the slider, first in the list of touches
    step();
    touch("down", 0, 640, 400);
    step(3);
    EXPECT_FALSE(aiming());
    // With the slider hidden its area is just screen.
    object("/Canvas/ZoomSlider").set_active(false);
    // Finger 0 has to lift and come down again, because an aim starts only where a touch begins.
    // Finger 1 stays down at the slider's place throughout, so hiding the slider is what makes the
    // difference.
    touch("up", 0, 640, 400);
    step(2);
    touch("down", 0, 640, 400);
    step();
    EXPECT_TRUE(aiming());
}

TEST_F(MouseLook_range, LiftingEveryFingerAtOnceEndsTheAimWithTheShot) {
    open();
    // Finger 1 rests in the gap beside the aim area, where it neither aims nor holds up finger 0.
    touch("down", 1, 210, 300);
    step();
    ASSERT_TRUE(raise_scope(0));
    // Both lifts go in before the next step, so the look goes from two fingers to none without
    // seeing a frame with one left.
    touch("up", 0, 640, 400);
    touch("up", 1, 210, 300);
    step(2);
    EXPECT_FALSE(aiming());
    EXPECT_FALSE(look().zoom);
    EXPECT_EQ(shots(), 1);
    EXPECT_EQ(gun().gunState, Gun::kCooldown);
}

TEST_F(MouseLook_range, LiftingBeforeTheScopeIsUpCancelsWithoutAShot) {
    open();
    touch("down", 0, 640, 400);
    step(3);
    ASSERT_TRUE(aiming());
    touch("up", 0, 640, 400);
    step(2);
    EXPECT_FALSE(aiming());
    EXPECT_EQ(shots(), 0);
    // The cancel is announced exactly once and the gun's late update is off again, leaving do_aim
    // set for the next touch.
    EXPECT_EQ(messages("make_false_late_update").size(), 1u);
    EXPECT_FALSE(gun().start_late_update);
    EXPECT_TRUE(look().do_aim);
}

TEST_F(MouseLook_range, TapOnAFrameWithoutAPhysicsStepIsNotLost) {
    open();
    // Frames of 1/60 s against steps of 0.02 s: every sixth frame has no physics step.
    int frames = 0;
    while (frames++ < 12) {
        // Six frames of 1/60 s make 0.1 s, which holds only five physics steps of 0.02 s. An
        // unchanged fixed_time across step() identifies the frame that got none.
        const double before = engine.fixed_time();
        touch("down", 0, 640, 400);
        step();
        const bool stepless = engine.fixed_time() == before;
        if (stepless) {
            EXPECT_TRUE(aiming());
            return;
        }
        // This frame had a physics step, so it proves nothing. The finger is lifted and two frames
        // pass, so that the next try is a fresh touch.
        touch("up", 0, 640, 400);
        step(2);
    }
    // Without this the test would pass even if the case it is about never came up in its twelve
    // tries.
    FAIL() << "no frame without a physics step";
}

TEST_F(MouseLook_range, DragTurnsByFieldOfViewOver150PerPixelTimesSensitivity) {
    struct Case {
        float sensitivity;
        float pixels_x, pixels_y;
    };
    // At a field of view of 40 a pixel is worth 40 / 150 = 0.267 degrees. The rows therefore turn
    // the yaw by 8, 4 and -8 degrees, and the pitch by 0, 1.6 and -3.2.
    const Case cases[] = {{1.0f, 30.0f, 0.0f}, {0.5f, 30.0f, 12.0f}, {2.0f, -15.0f, -6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sensitivity " << c.sensitivity);
        MouseLook::sensitivity = c.sensitivity;
        open();
        ASSERT_TRUE(raise_scope());
        step();
        const float fov = main_cam().field_of_view;
        ASSERT_FLOAT_EQ(fov, 40.0f);
        const float x = look().rotationXtemp, y = look().rotationYtemp;
        touch("move", 0, 640 + c.pixels_x, 400 + c.pixels_y);
        step();
        EXPECT_NEAR(look().rotationXtemp - x, c.pixels_x * fov / 150.0f * c.sensitivity, 1e-4f);
        EXPECT_NEAR(look().rotationYtemp - y, c.pixels_y * fov / 150.0f * c.sensitivity, 1e-4f);
        // The player's sensitivity is not folded into sensitivityX, which stays at 0.267 in the
        // three cases.
        EXPECT_NEAR(look().sensitivityX, 40.0f / 150.0f, 1e-6f);
        release(0, 640 + c.pixels_x, 400 + c.pixels_y);
    }
}

TEST_F(MouseLook_range, GatesSilenceTouches) {
    struct Case {
        const char* gate;
        int mode;
        bool golden;
        int tutorial;
    };
    const Case cases[] = {{"paused", InGameGUI::kModePaused, false, 1},
                          {"level over", InGameGUI::kModeEnded, false, 1},
                          {"start panel", InGameGUI::kModeStartPanel, false, 1},
                          {"golden shot", InGameGUI::kModePlaying, true, 1},
                          {"tutorial", InGameGUI::kModePlaying, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gate);
        engine.settings().set_int(progress::tutorial, c.tutorial);
        open();
        hud().Mode = c.mode;
        golden_effect_controller::is_golden_bullet = c.golden;
        // Neither an aim nor the swing back happens.
        look().is_flag_ignore_limit = false;
        // With the flag down and the yaw pushed to 20, an ungated look would start swinging back,
        // so a yaw still at 20 shows that the swing is held too. The tutorial case raises the flag
        // instead and skips the yaw check.
        look().rotationXtemp = 20.0f;
        if (c.tutorial == 0) look().is_flag_ignore_limit = true;
        touch("down", 0, 640, 400);
        step(3);
        EXPECT_FALSE(aiming());
        if (c.tutorial != 0) {
            EXPECT_FLOAT_EQ(look().rotationXtemp, 20.0f);
        }
        touch("up", 0, 640, 400);
        step(2);
        // The golden flag is static and would carry over into the next case. With the gates open
        // again, the same touch must aim, which proves that the gate and not the setup kept it
        // silent.
        golden_effect_controller::is_golden_bullet = false;
        hud().Mode = InGameGUI::kModePlaying;
        if (c.tutorial == 0) send("Player", "tut_end_com");
        run_for(0.5);
        touch("down", 0, 640, 400);
        step();
        EXPECT_TRUE(aiming());
    }
}

TEST_F(MouseLook_range, WobbleStrengthFollowsTheDamageLevel) {
    struct Case {
        int level, damage;
        float x, y;
    };
    const Case cases[] = {
        {1, 1, 0.2f, 0.125f}, {3, 2, 0.15f, 0.1f}, {5, 4, 0.05f, 0.05f}, {0, 1, 0.0f, 0.0f}, {0, 4, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " damage " << c.damage);
        engine.settings().set_int(progress::tutorial, 1);
        load(c.level, "rifle_range");
        // Set between loading and the first step, after which the noise is read. Damage 1 gives
        // 0.2 and 0.125 on level 1 but no wobble on level 0.
        game_data::Instance(engine).ist_damage = c.damage;
        step();
        EXPECT_NEAR(look().noiseX, c.x, 1e-6f);
        EXPECT_NEAR(look().noiseY, c.y, 1e-6f);
        run_for(1.0);
        // The zoomed view drifts on its own only where there is wobble.
        ASSERT_TRUE(raise_scope());
        const float yaw = look().rotationXtemp;
        run_for(0.5);
        if (c.x == 0.0f)
            EXPECT_FLOAT_EQ(look().rotationXtemp, yaw);
        else
            EXPECT_NE(look().rotationXtemp, yaw);
        release();
    }
}

TEST_F(MouseLook_range, LevelStartSwingsToTheStartYawThenKeepsTheLevelLimits) {
    engine.settings().set_int(progress::tutorial, 1);
    load(0, "rifle_range");
    // The checks below show the order of the three values: highest yaw 50, lowest yaw -30, start
    // yaw 24. They are replaced before the first step so that the opening swing uses them.
    object("/Env").get_component<array_start_pos>()->rot_x_limits = {50.0f, -30.0f, 24.0f};
    step();
    // The yaw limits stay wide open during the swing and narrow to the level's own once it has
    // arrived.
    EXPECT_FLOAT_EQ(look().minimumX, -360.0f);
    EXPECT_FLOAT_EQ(look().maximumY, 40.0f);
    int steps = 0;
    while (!look().is_flag_ignore_limit && steps++ < 60) step();
    ASSERT_TRUE(look().is_flag_ignore_limit);
    EXPECT_FLOAT_EQ(look().rotationXtemp, 24.0f);
    EXPECT_FLOAT_EQ(look().minimumX, -30.0f);
    EXPECT_FLOAT_EQ(look().maximumX, 50.0f);
    EXPECT_FLOAT_EQ(look().minimumY, -60.0f);
    // 24 degrees at 300 a second take 0.08 s, plus one physics step of 0.02 s. The tolerance is
    // about one step either way.
    EXPECT_NEAR(engine.fixed_time(), 24.0 / 300.0 + 0.02, 0.021);
}

TEST_F(MouseLook_range, DuringTheTutorialTheShotIsReportedToIt) {
    engine.settings().set_int(progress::tutorial, 0);
    open();
    // The report goes to the object tagged "tut", so it has to exist before the shot. The ordinary
    // shoot_pressed message is still sent alongside.
    engine.create_object("Tut").set_tag("tut");
    send("Player", "tut_end_com");
    shot_by_touch();
    EXPECT_EQ(shots(), 1);
    ASSERT_EQ(messages("shoot_tut_com").size(), 1u);
    EXPECT_EQ(messages("shoot_tut_com")[0]["to"], "/Tut");
}

TEST_F(MouseLook_range, TimeUpFiresAndLiftingLaterDoesNotFireAgain) {
    open();
    ASSERT_TRUE(raise_scope());
    send("Player", "time_up");
    step();
    EXPECT_EQ(shots(), 1);
    EXPECT_FALSE(look().zoom);
    // Because the finger is still recorded, its later lift has something to clear, and with the
    // zoom already off it clears it without a second shot.
    EXPECT_TRUE(aiming());  // the finger stays recorded
    release();
    EXPECT_FALSE(aiming());
    EXPECT_EQ(shots(), 1);
}

}  // namespace
}  // namespace game
