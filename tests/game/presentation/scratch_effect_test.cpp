// The scratch stroke draws in over its scratch time, then stretches over its scaling time to a
// random size within its bounds; a time of 0 or less finishes that step at once, paused or not.
#include "game/presentation/scratch_effect.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/statics.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class scratch_world : public testing::Test {
protected:
    scratch_world() { bv::reset_process_statics(); }
    ~scratch_world() override { bv::reset_process_statics(); }
    scratch_effect& stroke(float scratch_time, float scaling_time) {
        bv::GameObject& o = engine.create_object("Scratch");
        o.add_component<bv::Image>();
        bv::GameObject& line = engine.create_object("Line", &o);
        scratch_effect& s = o.add_component<scratch_effect>();
        s.child_image = &line.add_component<bv::Image>();
        s.time_of_scrath = scratch_time;
        s.time_of_scaling = scaling_time;
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    bv::Engine engine;
};

TEST_F(scratch_world, DrawsInAQuarterSecondThenStretchesInOneAndAHalf) {
    scratch_effect& s = stroke(0.25f, 1.5f);
    frames(1);
    const bv::Vec3 goal = s.final_scale;
    EXPECT_GE(goal.x, 2.5f);
    EXPECT_LE(goal.x, 3.0f);
    EXPECT_GE(goal.y, 1.0f);
    EXPECT_LE(goal.y, 1.3f);
    EXPECT_FLOAT_EQ(goal.z, 1.0f);
    EXPECT_EQ(s.my_image.get(), s.game_object().get_component<bv::Image>());

    struct row {
        int frame;
        float fill;
        float stretch;  // share of the way from (1, 1, 1) to the final scale
    };
    const row rows[] = {
        {1, 1.0f / 15.0f, 0.0f},                      // 1/60 of 0.25 s
        {8, 8.0f / 15.0f, 0.0f},   {15, 1.0f, 0.0f},  // drawn
        {16, 1.0f, 1.0f / 90.0f},                     // 1/60 of 1.5 s
        {60, 1.0f, 45.0f / 90.0f}, {105, 1.0f, 1.0f},
    };
    int done = 1;
    for (const row& r : rows) {
        frames(r.frame - done);
        done = r.frame;
        SCOPED_TRACE(testing::Message() << "frame " << r.frame);
        EXPECT_NEAR(s.child_image->fill_amount, r.fill, 1e-4f);
        const bv::Vec3 scale = s.transform().local_scale();
        EXPECT_NEAR(scale.x, 1.0f + (goal.x - 1.0f) * r.stretch, 1e-3f);
        EXPECT_NEAR(scale.y, 1.0f + (goal.y - 1.0f) * r.stretch, 1e-3f);
    }
    frames(20);
    EXPECT_NEAR(s.transform().local_scale().x, goal.x, 1e-5f) << "stays at its size";
}

TEST_F(scratch_world, NoTimeMeansAtOnceAndPausingNeverMakesNaN) {
    bv::Engine::set_time_scale(0.0f);
    scratch_effect& s = stroke(0.0f, -1.0f);
    frames(1);
    EXPECT_FLOAT_EQ(s.child_image->fill_amount, 1.0f) << "drawn in the first frame even while paused";
    frames(1);
    EXPECT_FLOAT_EQ(s.transform().local_scale().x, s.final_scale.x);
    EXPECT_FALSE(std::isnan(s.scaling_lerper));

    // With real times, a paused stroke simply waits.
    scratch_effect& waiting = stroke(0.25f, 1.5f);
    frames(5);
    EXPECT_FLOAT_EQ(waiting.child_image->fill_amount, 0.0f);
}

}  // namespace
}  // namespace game
