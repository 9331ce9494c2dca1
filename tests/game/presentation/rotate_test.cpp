// The spinner: the y turn is per frame, x and z per second of game time; it stands still while
// either golden flag is up unless it keeps turning on golden shots; a bad axis is logged.
#include "game/presentation/rotate.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "game/weapon/golden_effect_controller.h"
#include "game/weapon/guided_golden_shot.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class rotate_world : public testing::Test {
protected:
    rotate_world() { bv::reset_process_statics(); }
    ~rotate_world() override { bv::reset_process_statics(); }

    rotate& spinner(const char* name, std::string axis, float speed, bool on_golden = false) {
        rotate& r = engine.create_object(name).add_component<rotate>();
        r.rotate_along = std::move(axis);
        r.speed = speed;
        r.on_golden_bullet = on_golden;
        return r;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    // The angle turned so far about the spinner's own axis, in degrees within (-180, 180].
    static float turned(const rotate& r, int axis) {
        float a = r.transform().local_euler_angles()[axis];
        return a > 180.0f ? a - 360.0f : a;
    }

    bv::Engine engine;
};

TEST_F(rotate_world, YTurnsPerFrameXAndZPerSecond) {
    rotate& y = spinner("Y", "y", 2.0f);
    rotate& x = spinner("X", "x", 60.0f);
    rotate& z = spinner("Z", "z", 60.0f);
    frames(30);  // half a second
    EXPECT_NEAR(turned(y, 1), 2.0f * 30, 0.01f);
    EXPECT_NEAR(turned(x, 0), 60.0f * 30 * kFrame, 0.05f);
    EXPECT_NEAR(turned(z, 2), 60.0f * 30 * kFrame, 0.05f);
}

TEST_F(rotate_world, GoldenFlagsHoldItUnlessItTurnsOnGoldenShots) {
    rotate& held = spinner("Held", "y", 1.0f);
    rotate& keeps = spinner("Keeps", "y", 1.0f, true);
    frames(11);
    for (bool* flag : {&golden_effect_controller::is_golden_bullet, &guided_golden_shot::is_auto_shot}) {
        const float before = turned(held, 1);
        const float before_keeps = turned(keeps, 1);
        *flag = true;
        frames(10);
        EXPECT_FLOAT_EQ(turned(held, 1), before);
        EXPECT_NEAR(turned(keeps, 1), before_keeps + 10.0f, 0.01f);
        *flag = false;
        frames(10);
        EXPECT_NEAR(turned(held, 1), before + 10.0f, 0.01f);
    }
}

TEST_F(rotate_world, UnknownAxisIsLoggedEveryFrameAndNothingTurns) {
    bv::LogCapture log;
    rotate& r = spinner("Sign", "w", 5.0f);
    frames(4);
    EXPECT_EQ(log.count("please! check your cordinate for rotating for Sign"), 4);
    EXPECT_FLOAT_EQ(turned(r, 1), 0.0f);
}

}  // namespace
}  // namespace game
