// The side-to-side shake: still until allowed, then 10 units a second between x − 3 and x + 3,
// turning at each end, and still again when disallowed.
#include "game/presentation/testing1.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/statics.h"

namespace game {
namespace {

constexpr double kFrame = 0.05;  // half a unit of travel a frame

class shake_world : public testing::Test {
protected:
    shake_world() {
        bv::reset_process_statics();
        bv::GameObject& o = engine.create_object("Board");
        o.transform().set_position(bv::Vec3{10.0f, 2.0f, 5.0f});
        shake = &o.add_component<testing1>();
    }
    ~shake_world() override { bv::reset_process_statics(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    [[nodiscard]] float x() const { return shake->transform().position().x; }
    bv::Engine engine;
    testing1* shake = nullptr;
};

TEST_F(shake_world, SwingsBetweenItsEndsOnlyWhileAllowed) {
    frames(4);
    EXPECT_FLOAT_EQ(x(), 10.0f);
    EXPECT_FLOAT_EQ(shake->start_x, 7.0f);
    EXPECT_FLOAT_EQ(shake->final_x, 13.0f);
    engine.send(shake->game_object(), "allow_vibrate");
    const struct {
        int frames;
        float x;
    } rows[] = {{2, 11.0f}, {4, 13.0f}, {1, 12.5f}, {11, 7.0f}, {2, 8.0f}};
    for (const auto& r : rows) {
        frames(r.frames);
        EXPECT_NEAR(x(), r.x, 1e-4f);
    }
    EXPECT_FLOAT_EQ(shake->transform().position().y, 2.0f);
    EXPECT_FLOAT_EQ(shake->start_pos.x, 7.0f);
    engine.send(shake->game_object(), "disallow_vib");
    const float stopped = x();
    frames(5);
    EXPECT_FLOAT_EQ(x(), stopped);
}

}  // namespace
}  // namespace game
