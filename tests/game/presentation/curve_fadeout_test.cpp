// Both picture fade-ins frame by frame against hand-computed alphas: the curve when the game
// runs, the fixed 0.03 step when paused (and, for the picture fade, in the golden slow motion),
// the later showings that start from no opacity, the half-way reveal and the hiding at the end.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/statics.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/raw_image.h"
#include "game/presentation/curve_fadeout.h"
#include "game/presentation/curve_fadeout_image.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class fade_world : public testing::Test {
protected:
    fade_world() { bv::reset_process_statics(); }
    ~fade_world() override { bv::reset_process_statics(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    template <class Fade, class Picture>
    Fade& fade(float speed) {
        bv::GameObject& o = engine.create_object("Fade");
        o.add_component<Picture>().color = bv::Color{0.2f, 0.4f, 0.6f, 0.8f};
        Fade& f = o.add_component<Fade>();
        f.speed = speed;
        return f;
    }
    bv::Engine engine;
};

struct alpha_row {
    float time_scale;
    int frame;
    float alpha;
};

TEST_F(fade_world, RawPictureFadesAlongTheCurveOrAFixedStepWhenPaused) {
    // First showing: from alpha 0.5 toward 1. Running at speed 6 (0.1 a frame): the blend of a
    // frame uses the progress before its step. Paused: the step first, then the blend.
    const alpha_row rows[] = {
        {1.0f, 1, 0.5f},                     // curve(0) = 0
        {1.0f, 2, 0.5f + 0.5f * 0.1f},       // 0.55
        {1.0f, 3, 0.55f + 0.45f * 0.2f},     // 0.64
        {0.0f, 1, 0.5f + 0.5f * 0.03f},      // 0.515
        {0.0f, 2, 0.515f + 0.485f * 0.06f},  // 0.5441
        {0.1f, 1, 0.515f},                   // 0.1 counts as paused
        {0.5f, 1, 0.5f},                     // slow motion runs the curve
    };
    for (const alpha_row& r : rows) {
        SCOPED_TRACE(testing::Message() << "time scale " << r.time_scale << " frame " << r.frame);
        bv::Engine::set_time_scale(r.time_scale);
        curve_fadeout& f = fade<curve_fadeout, bv::RawImage>(6.0f);
        frames(r.frame);
        const bv::Color c = f.this_image->color;
        EXPECT_NEAR(c.a, r.alpha, 1e-5f);
        EXPECT_NEAR(c.r, 0.2f, 1e-6f) << "only the opacity changes";
        engine.destroy(f.game_object());
        frames(1);
    }
}

TEST_F(fade_world, RawPictureShownAgainStartsFromNothingAndOvershootsFullOpacity) {
    bv::Engine::set_time_scale(0.0f);
    curve_fadeout& f = fade<curve_fadeout, bv::RawImage>(1.0f);
    frames(40);
    EXPECT_GE(f.incrementStep, 1.0f);
    f.game_object().set_active(false);
    f.this_image->color.a = 1.0f;
    f.game_object().set_active(true);
    EXPECT_FLOAT_EQ(f.this_image->color.a, 0.0f);
    EXPECT_FLOAT_EQ(f.target_color.a, 255.0f);
    frames(1);
    EXPECT_NEAR(f.this_image->color.a, 255.0f * 0.03f, 1e-3f) << "7.65 after one paused frame";
}

TEST_F(fade_world, PictureFadesStepwiseUpToSlowMotionRevealsHalfWayAndHidesItself) {
    const alpha_row rows[] = {
        {1.0f, 2, 0.5f + 0.5f * 0.1f},   // curve as above
        {0.91f, 1, 0.5f},                // just above 0.9: the curve
        {0.9f, 1, 0.5f + 0.5f * 0.03f},  // 0.9 and below: the fixed step
        {0.5f, 2, 0.515f + 0.485f * 0.06f},
        {0.0f, 1, 0.515f},
    };
    for (const alpha_row& r : rows) {
        SCOPED_TRACE(testing::Message() << "time scale " << r.time_scale << " frame " << r.frame);
        bv::Engine::set_time_scale(r.time_scale);
        curve_fadeout_image& f = fade<curve_fadeout_image, bv::Image>(
            r.time_scale > 0.0f ? 6.0f / r.time_scale : 6.0f);  // 0.1 of progress a running frame
        frames(r.frame);
        EXPECT_NEAR(f.this_image->color.a, r.alpha, 1e-5f);
        engine.destroy(f.game_object());
        frames(1);
    }

    bv::Engine::set_time_scale(0.5f);
    curve_fadeout_image& f = fade<curve_fadeout_image, bv::Image>(1.0f);
    f.initial_offset = 0.0f;
    f.final_offset = 0.6f;
    f.should_disable = true;
    bv::GameObject& label = engine.create_object("Label");
    f.next_obj = {bv::Ref<bv::GameObject>(&label)};
    frames(17);  // 0.51 of progress, seen at the start of the next frame
    EXPECT_TRUE(label.active_self()) << "a first showing does not hide next_obj";
    label.set_active(false);
    frames(1);
    EXPECT_TRUE(label.active_self());
    EXPECT_FLOAT_EQ(f.target_color.a, 0.6f);
    frames(16);  // 34 steps: 1.02
    EXPECT_TRUE(f.game_object().active_self());
    frames(1);
    EXPECT_FALSE(f.game_object().active_self()) << "hidden once the fade is over";

    // Shown again: next_obj hidden until half-way, the fade from initial_offset again.
    f.game_object().set_active(true);
    EXPECT_FALSE(label.active_self());
    EXPECT_FLOAT_EQ(f.this_image->color.a, 0.0f);
    EXPECT_FALSE(f.once);
}

}  // namespace
}  // namespace game
