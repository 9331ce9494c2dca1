// The atmosphere zone against hand-computed fades: a darkening of 0.1 s at 60 frames a second
// (t = 0.00001 + k/6), the brightening from where a cut-short darkening stopped, a darkening that
// has nothing to do, an instant fade for a time of 0, and colliders that are not the player.
#include "game/presentation/AtmoXfade.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/statics.h"
#include "engine/world/physics/collider.h"
#include "engine/world/scene/render_settings.h"

namespace game {
namespace {

// Calls the zone's trigger handlers directly, steps fixed frames and compares sky tint, sun and
// fog with expected values. The fixture's first frame sets the bright scene, and each test starts
// from there. A handler applies the first fade step within its own call, and later frames continue
// it.
constexpr double kFrame = 1.0 / 60.0;

class atmo_world : public testing::Test {
protected:
    atmo_world() {
        bv::reset_process_statics();
        sun = &engine.create_object("Sun").add_component<bv::Light>();
        sun->intensity = 0.85f;
        zone = &engine.create_object("Zone").add_component<AtmoXfade>();
        zone->dirLight = sun;
        zone->fadeTime = 0.1f;
        bv::GameObject& body = engine.create_object("Body");
        player = &body.add_component<bv::BoxCollider>();
        // The material marks the player, not the object's name; the crate has no such material and
        // is ignored.
        player->material = "Player";
        other = &engine.create_object("Crate").add_component<bv::BoxCollider>();
        // Sun, light reference and fade time are set before this frame, in which the zone takes
        // 0.85 as its current intensity.
        frames(1);
    }
    ~atmo_world() override { bv::reset_process_statics(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(kFrame);
    }
    // One channel is enough, as the tint is checked as a grey.
    [[nodiscard]] float sky() { return bv::render_settings(engine).skybox.color("_Tint").r; }
    [[nodiscard]] bv::RenderSettings& rs() { return bv::render_settings(engine); }

    bv::Engine engine;
    bv::Light* sun = nullptr;
    AtmoXfade* zone = nullptr;
    bv::BoxCollider* player = nullptr;
    bv::BoxCollider* other = nullptr;
};

TEST_F(atmo_world, FirstFrameSetsTheBrightSceneAndOnlyThePlayerStartsAFade) {
    EXPECT_FLOAT_EQ(sky(), 0.5f);
    EXPECT_FLOAT_EQ(sun->color.r, 0.5f);
    EXPECT_TRUE(rs().fog);
    EXPECT_FLOAT_EQ(rs().fog_color.g, 0.5f);
    EXPECT_FLOAT_EQ(zone->curIntensity, 0.85f);
    zone->on_trigger_enter(*other);
    frames(3);
    EXPECT_EQ(zone->fadeState, FadeState::FadeBright);
    EXPECT_FLOAT_EQ(sun->intensity, 0.85f);
}

TEST_F(atmo_world, DarkeningFollowsTheSmoothStepFrameByFrame) {
    struct row {
        int frame;  // 0: the frame the player came in
        float sky, intensity, cur;
    };
    // sky' = sky (1 - t); cur = last intensity; intensity' = smooth step(cur, 0.2, t).
    const row rows[] = {
        {0, 0.499995f, 0.85f, 0.85f},
        {1, 0.416658f, 0.801846f, 0.85f},
        {2, 0.277768f, 0.645804f, 0.801846f},
        {3, 0.138881f, 0.422895f, 0.645804f},
        {5, 0.007715f, 0.204280f, 0.257785f},
        {6, 0.0f, 0.2f, 0.204280f},
        {9, 0.0f, 0.2f, 0.2f},
    };
    const float fog_start = rs().fog_density;
    zone->on_trigger_enter(*player);
    EXPECT_EQ(zone->fadeState, FadeState::FadeDark);
    int done = 0;
    // Each step starts from the value last reached, so the fade compounds. Frame 2 has t =
    // 0.33334: sky is 0.416658 × 0.66666 = 0.277768. The smooth step of t is 0.25927, so intensity
    // is 0.801846 - 0.601846 × 0.25927 = 0.645804.
    for (const row& r : rows) {
        // Rows hold absolute frame numbers in rising order, so only the difference is stepped:
        // from row 3 to row 5 that is two frames, and for row 0 none.
        frames(r.frame - done);
        done = r.frame;
        SCOPED_TRACE(testing::Message() << "frame " << r.frame);
        EXPECT_NEAR(sky(), r.sky, 2e-5f);
        EXPECT_NEAR(sun->color.r, r.sky, 2e-5f) << "the sun's colour fades like the sky";
        EXPECT_NEAR(rs().fog_color.b, r.sky, 2e-5f);
        EXPECT_NEAR(sun->intensity, r.intensity, 2e-5f);
        EXPECT_NEAR(zone->curIntensity, r.cur, 2e-5f);
    }
    EXPECT_NEAR(rs().fog_density, 0.02f, 1e-6f) << "thickened from " << fog_start;
}

TEST_F(atmo_world, LeavingWhileItDarkensBrightensFromTheValuesReached) {
    zone->on_trigger_enter(*player);
    frames(2);
    const float sky_reached = sky();
    const float intensity_reached = sun->intensity;
    zone->on_trigger_exit(*player);
    EXPECT_EQ(zone->fadeState, FadeState::FadeBright);
    // The brightening's first step, from where the darkening stopped, by t = 0.00001.
    EXPECT_NEAR(sky(), sky_reached + (0.5f - sky_reached) * 0.00001f, 1e-6f);
    // The zone takes over the sun's intensity at the moment of leaving, about 0.6458 after two
    // frames, and not the dark end value of 0.2.
    EXPECT_NEAR(zone->curIntensity, intensity_reached, 1e-6f);
    frames(1);
    EXPECT_GT(sky(), sky_reached) << "the darkening did not run on";
    // Thirteen frames in all, well past the six that a fade of 0.1 s takes.
    frames(12);
    EXPECT_NEAR(sky(), 0.5f, 1e-5f);
    EXPECT_NEAR(sun->intensity, 0.85f, 1e-5f);
    EXPECT_NEAR(rs().fog_density, 0.004f, 1e-6f);
}

TEST_F(atmo_world, DarkeningWithNothingLeftToDimChangesNothing) {
    // 0.2 is the dark end value. The sun itself is still at 0.85, so the unchanged scene shows
    // that the zone decides by curIntensity and not by the light.
    zone->curIntensity = 0.2f;
    zone->on_trigger_enter(*player);
    frames(3);
    EXPECT_FLOAT_EQ(sky(), 0.5f);
    EXPECT_FLOAT_EQ(sun->intensity, 0.85f);
}

TEST_F(atmo_world, NoFadeTimeFadesAtOnceEvenWhilePaused) {
    zone->fadeTime = 0.0f;
    // Game time stands still, so the fade cannot rely on later frames and must reach its end
    // values inside the trigger call.
    bv::Engine::set_time_scale(0.0f);
    zone->on_trigger_enter(*player);
    EXPECT_FLOAT_EQ(sky(), 0.0f);
    EXPECT_FLOAT_EQ(sun->intensity, 0.2f);
    EXPECT_FLOAT_EQ(rs().fog_density, 0.02f);
    frames(2);
    EXPECT_FLOAT_EQ(sun->intensity, 0.2f);
}

}  // namespace
}  // namespace game
