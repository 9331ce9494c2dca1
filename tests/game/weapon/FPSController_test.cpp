// The rig controller's recoil, wobble switch and camera roll and bob, on the range.
#include "game/weapon/FPSController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/world/scene/camera.h"
#include "game/weapon/Gun.h"
#include "game/weapon/rifle_range.h"

namespace game {
namespace {

class FPSController_range : public test::RifleRange {
protected:
    // How far the turned rig looks above the horizon, in degrees.
    [[nodiscard]] float lift() const {
        const bv::Vec3 f = object("/Player/Rig").transform().forward();
        return std::asin(f.y) * bv::kRad2Deg;
    }
};

TEST_F(FPSController_range, ShotKicksTheViewUpTenDegreesAndItSinksBack) {
    open();
    send("gun", "make_true_late_update");
    step();
    const float rest = lift();
    EXPECT_NEAR(rest, 0.0f, 0.05f);
    send("Player", "shoot_pressed");
    step();
    // Lifted at once (this frame already took 5 % back), below half 14 frames after the kick.
    EXPECT_NEAR(lift() - rest, 10.0f * 0.95f, 0.05f);
    step(12);
    EXPECT_GT(lift() - rest, 5.0f);
    step();
    EXPECT_LT(lift() - rest, 5.0f);
    EXPECT_NEAR(rig().stunY, 10.0f * std::pow(0.95f, 14.0f), 1e-3f);
}

TEST_F(FPSController_range, WobbleOnlyWhileZoomed) {
    open();
    step(30);
    EXPECT_FALSE(rig().Noise);
    EXPECT_FLOAT_EQ(rig().noisedeltaX, 0.0f);
    const float yaw = rig().rotationXtemp;
    step(30);
    EXPECT_FLOAT_EQ(rig().rotationXtemp, yaw);
    EXPECT_FLOAT_EQ(rig().sensitivityXMult, 1.0f);
    ASSERT_TRUE(raise_scope());
    step(30);
    EXPECT_TRUE(rig().Noise);
    EXPECT_FLOAT_EQ(rig().sensitivityXMult, 0.5f);
    EXPECT_NE(rig().rotationXtemp, yaw);
}

TEST_F(FPSController_range, BoltRollDecaysByThreeStepLengthsPerPhysicsStep) {
    open();
    rig().localCameraRotationOffset = {0.0f, 0.0f, 20.0f};
    const double before = engine.fixed_time();
    step();
    const auto steps = static_cast<int>(std::lround((engine.fixed_time() - before) / 0.02));
    EXPECT_NEAR(rig().localCameraRotationOffset.z, 20.0f * std::pow(1.0f - 0.06f, static_cast<float>(steps)), 1e-4f);
}

TEST_F(FPSController_range, StandingStillTheCameraRestsAboveItsPlaceWithoutBob) {
    open();
    run_for(3.0);
    const bv::Vec3 p = object("/Player/Rig/MainCamera").transform().local_position();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.3f, 1e-3f);
    // Walking makes it bob.
    object("/Player").get_component<CharacterMotor>()->velocity = {5.0f, 0.0f, 0.0f};
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 60; ++i) {
        step();
        const float y = object("/Player/Rig/MainCamera").transform().local_position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_GT(highest - lowest, 0.1f);
}

// The view's roll: how far the camera's right axis tilts out of the horizontal, in degrees.
[[nodiscard]] float roll_of(const bv::Transform& view) {
    const bv::Vec3 right = view.right();
    return std::asin(bv::clamp(right.y, -1.0f, 1.0f)) * bv::kRad2Deg;
}

TEST_F(FPSController_range, NoRollIsLeftOnTheViewAfterAShot) {
    struct Case {
        const char* name;
        float drag_y;  // pixels up (+) or down (-) while aiming: the player's pitch at the shot
    };
    for (const Case c : {Case{"level aim", 0.0f}, Case{"aim raised", 60.0f}, Case{"aim lowered", -60.0f}}) {
        SCOPED_TRACE(c.name);
        open(1);
        const bv::Transform& view = main_cam().transform();
        ASSERT_TRUE(raise_scope());
        touch("move", 0, 700, 400 + c.drag_y);
        // A long steady aim: the scope's wobble turns the rig for seconds.
        run_for(3.0);
        EXPECT_TRUE(rig().Noise);
        release(0, 700, 400 + c.drag_y);
        ASSERT_FALSE(Gun::Zooming);
        wait_ready();
        run_for(2.0);
        EXPECT_NEAR(roll_of(view), 0.0f, 0.05f);
        EXPECT_NEAR(rig().rotationX, 0.0f, 0.01f);
    }
}

}  // namespace
}  // namespace game
