// The pop-up grow-in: frame by frame against hand-computed scales (paused, running, sound-paced),
// the restart on a new showing, the half-way reveal, the end effect of a sound-paced one, and
// the muted and zero-length cases that must not divide by zero.
#include "game/presentation/popup_scaling.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/content/template.h"
#include "engine/core/engine.h"
#include "engine/core/statics.h"
#include "game/audio/GameManager1.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class popup_world : public testing::Test {
protected:
    popup_world() { bv::reset_process_statics(); }
    ~popup_world() override { bv::reset_process_statics(); }

    popup_scaling& popup(float from, float to, float speed = 1.0f) {
        bv::GameObject& o = engine.create_object("Popup");
        popup_scaling& p = o.add_component<popup_scaling>();
        p.initial_scale_factor = from;
        p.final_scale_factor = to;
        p.speed = speed;
        return p;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    static float scale(const popup_scaling& p) { return p.transform().local_scale().x; }
    // A silent mono clip of this many seconds.
    static bv::Asset<bv::AudioClip> clip(double seconds) {
        const int rate = 1000;
        auto c = std::make_shared<const bv::AudioClip>(
            "hit", rate, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate), 0));
        return bv::Asset<bv::AudioClip>{c, "hit"};
    }

    bv::Engine engine;
};

struct frame_row {
    int frame;
    float step;
    float scale;
};

TEST_F(popup_world, PausedGameGrowsAFixedStepPerFrame) {
    // s' = s + (1 - s) * step, step growing 0.03 a frame; the linear curve gives curve(x) = x.
    bv::Engine::set_time_scale(0.0f);
    popup_scaling& p = popup(0.2f, 1.0f, 5.0f);  // speed does not matter while paused
    const frame_row rows[] = {
        {1, 0.03f, 0.2f + 0.8f * 0.03f},              // 0.224
        {2, 0.06f, 0.224f + 0.776f * 0.06f},          // 0.27056
        {3, 0.09f, 0.27056f + 0.72944f * 0.09f},      // 0.3362096
        {4, 0.12f, 0.3362096f + 0.6637904f * 0.12f},  // 0.4158645
    };
    for (const frame_row& r : rows) {
        frames(1);
        EXPECT_NEAR(p.incrementStep, r.step, 1e-5f) << "frame " << r.frame;
        EXPECT_NEAR(scale(p), r.scale, 1e-5f) << "frame " << r.frame;
    }
}

TEST_F(popup_world, RunningGameBlendsBeforeItAdvancesAndEasesAlongTheCurve) {
    popup_scaling& p = popup(0.0f, 2.0f, 6.0f);                 // 0.1 of progress a frame
    p.curve.keys = {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}};  // reaches full blend half-way
    const frame_row rows[] = {
        {1, 0.1f, 0.0f},                  // blended by curve(0) = 0
        {2, 0.2f, 2.0f * 0.2f},           // curve(0.1) = 0.2: 0.4
        {3, 0.3f, 0.4f + 1.6f * 0.4f},    // curve(0.2) = 0.4: 1.04
        {4, 0.4f, 1.04f + 0.96f * 0.6f},  // curve(0.3) = 0.6: 1.616
        {6, 0.6f, 2.0f},                  // curve(0.5) = 1 lands on the final scale
    };
    int done = 0;
    for (const frame_row& r : rows) {
        frames(r.frame - done);
        done = r.frame;
        EXPECT_NEAR(p.incrementStep, r.step, 1e-4f) << "frame " << r.frame;
        EXPECT_NEAR(scale(p), r.scale, 1e-4f) << "frame " << r.frame;
    }
    frames(10);
    EXPECT_GE(p.incrementStep, 1.0f);
    const float settled = scale(p);
    frames(5);
    EXPECT_FLOAT_EQ(scale(p), settled) << "nothing moves once the grow-in is over";
}

TEST_F(popup_world, RevealsHalfWayAndRestartsOnEveryNewShowing) {
    bv::Engine::set_time_scale(0.0f);
    popup_scaling& p = popup(0.5f, 1.0f);
    bv::GameObject& stars = engine.create_object("Stars");
    p.next_obj = {bv::Ref<bv::GameObject>(&stars)};
    frames(17);  // progress 0.51, checked at the start of the next frame
    EXPECT_FALSE(stars.active_self()) << "hidden when the grow-in starts";
    frames(1);
    EXPECT_TRUE(stars.active_self());
    EXPECT_TRUE(p.once);

    // Shown again before it finished: back to the start scale, the reveal undone.
    p.game_object().set_active(false);
    p.game_object().set_active(true);
    EXPECT_FLOAT_EQ(scale(p), 0.5f);
    EXPECT_FLOAT_EQ(p.incrementStep, 0.0f);
    EXPECT_FALSE(p.once);
    EXPECT_FALSE(stars.active_self());
    EXPECT_EQ(p.thisTransform.get(), &p.game_object());

    // Without the quick slide a new showing keeps the scale and the progress reached.
    p.QuickSlideOnEnable = false;
    frames(3);
    const float reached = p.incrementStep;
    p.game_object().set_active(false);
    p.game_object().set_active(true);
    EXPECT_FLOAT_EQ(p.incrementStep, reached);
}

TEST_F(popup_world, SoundPacedGrowInLastsAsLongAsItsSoundAndDropsTheEndEffect) {
    popup_scaling& p = popup(0.0f, 1.0f, 100.0f);  // speed would finish in one frame
    bv::ObjectDescription spark;
    spark.name = "Spark";
    p.sound_end_effect =
        bv::Asset<bv::Template>{std::make_shared<const bv::Template>("spark", "spark.json", spark), "spark"};
    p.game_object().transform().set_position(bv::Vec3{3.0f, 4.0f, 5.0f});
    p.is_sound_depended = true;
    p.hit_sound = clip(0.5);  // 30 frames
    frames(1);
    EXPECT_FLOAT_EQ(p.sound_time, 0.5f);
    EXPECT_NEAR(p.incrementStep, 1.0f / 30.0f, 1e-5f);
    frames(8);  // 9/30 = 0.3 reached at the end of frame 9
    bv::GameObject* made = engine.find("Spark");
    ASSERT_NE(made, nullptr) << "made once 30 % is done";
    EXPECT_EQ(made->transform().position(), (bv::Vec3{3.0f, 4.0f, -22.0f}));
    frames(30);
    EXPECT_GE(p.incrementStep, 1.0f);
    int sparks = 0;
    for (const auto& o : engine.objects()) sparks += o->name() == "Spark";
    EXPECT_EQ(sparks, 1) << "one effect, no more";
}

TEST_F(popup_world, MutedOrSilentSoundPacedPopupsNeverDivideByZero) {
    struct row {
        const char* what;
        bool muted;
        double clip_seconds;  // < 0: no clip at all
        float step_after_one_frame;
    };
    const row rows[] = {
        {"muted: grows at its speed", true, 0.5, 3.0f / 60.0f},
        {"a clip of no length: done at once", false, 0.0, 1.0f},
        {"no clip: done at once", false, -1.0, 1.0f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        GameManager1::isSoundMute = r.muted;
        popup_scaling& p = popup(0.0f, 1.0f, 3.0f);
        p.is_sound_depended = true;
        if (r.clip_seconds >= 0.0) p.hit_sound = clip(r.clip_seconds);
        frames(1);
        EXPECT_NEAR(p.incrementStep, r.step_after_one_frame, 1e-5f);
        frames(1);
        EXPECT_TRUE(std::isfinite(scale(p)));
        // Paused, the fixed step still applies and nothing turns into NaN.
        bv::Engine::set_time_scale(0.0f);
        frames(2);
        EXPECT_TRUE(std::isfinite(p.incrementStep));
        bv::Engine::set_time_scale(1.0f);
        engine.destroy(p.game_object());
        frames(1);
    }
}

}  // namespace
}  // namespace game
