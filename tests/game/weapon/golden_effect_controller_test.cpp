// The golden bullet's slow-motion flight with its camera, the score on arrival, the camera's
// return and the shared flag, played in the range scene with the real golden bullet template.
#include "game/weapon/golden_effect_controller.h"

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/world/animation/animation.h"
#include "engine/world/scene/mesh_renderer.h"
#include "game/weapon/bullet_manager.h"
#include "game/weapon/fade_in_out.h"
#include "game/weapon/golden_scene.h"

namespace game {
namespace {

class golden_effect_controller_scene : public test::GoldenRange {
protected:
    // The golden camera, wherever it is now (child of the bullet or on its own).
    bv::GameObject* camera() const {
        for (const auto& o : engine.objects())
            if (o->name() == "cam_object" && !o->destroy_requested()) return o.get();
        return nullptr;
    }
};

TEST_F(golden_effect_controller_scene, RingTenHitFliesInSlowMotionScoresOnArrivalAndFliesTheCameraBack) {
    open();
    bv::GameObject& bullet = fire_golden(10);
    golden_effect_controller& fx = *bullet.get_component<golden_effect_controller>();
    EXPECT_FLOAT_EQ(bv::Engine::time_scale(), 0.5f);
    EXPECT_TRUE(golden_effect_controller::is_golden_bullet);
    EXPECT_EQ(bv::angle_between(bullet.transform().forward(), bv::Vec3(0, 0, 1)), 0.0f);

    step();  // first frame: the flight starts
    EXPECT_EQ(messages_to("play_golden_shot", "/Announcer").size(), 1u);
    EXPECT_FLOAT_EQ(fx.increase_speed, 0.5f);
    EXPECT_FLOAT_EQ(fx.time_of_lerper, 1.5f);
    EXPECT_FLOAT_EQ(fx.cam_anim->speed("cam_anim2"), 3.0f);
    const double started = engine.time() - engine.delta_time();

    // The camera rides until its clip has played 95 %, at three times its authored pace.
    ASSERT_TRUE(step_until([&] { return camera()->parent() == nullptr; }));
    const double released = engine.time() - started;
    // The clip counts no time in the frame it starts, and the bullet reads its fraction before the
    // camera's animation runs in the same frame: up to two frames late.
    EXPECT_NEAR(released, 0.95 * 1.5 / 3.0, 2.5 / 120.0);
    EXPECT_NEAR(fx.speed_lerper, 0.95f / 3.0f, 2.0f / 120.0f / 1.5f + 1.0f / 120.0f / 0.5f);
    EXPECT_FLOAT_EQ(fx.time_of_lerper, 0.5f);
    EXPECT_FALSE(fx.cam_anim->is_playing("cam_anim2"));
    EXPECT_TRUE(messages("bullet_hit_score").empty());
    // Released where it was: the camera does not follow the bullet any more.
    const bv::Vec3 left_at = camera()->transform().position();
    step(3);
    EXPECT_EQ(camera()->transform().position(), left_at);
    EXPECT_FLOAT_EQ(bv::Engine::time_scale(), 0.5f);

    ASSERT_TRUE(step_until([&] { return !messages("bullet_hit_score").empty(); }));
    const double arrived = engine.time() - started;
    EXPECT_NEAR(arrived, released + (1.0 - 0.95 / 3.0) * 0.5, 2.0 / 120.0);
    const std::vector<bv::Json> scores = messages("bullet_hit_score");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0]["to"], "/Board");
    EXPECT_EQ(scores[0]["arg"], 10);
    EXPECT_FLOAT_EQ(bv::Engine::time_scale(), 1.0f);
    EXPECT_EQ(messages_to("finish_zoom", "/Player").size(), 1u);
    EXPECT_EQ(messages_to("start_backing", "/cam_object").size(), 1u);
    EXPECT_TRUE(golden_effect_controller::is_golden_bullet);

    // Back to the player at 50 units per second, the flag held until the camera is there.
    step();
    EXPECT_EQ(engine.find_path("/GoldenBullet"), nullptr);
    bv::GameObject* cam = camera();
    ASSERT_NE(cam, nullptr);
    int frames_back = 0;
    while (camera() && frames_back < 600) {
        const float before = glm::length(cam->transform().position());
        EXPECT_TRUE(golden_effect_controller::is_golden_bullet);
        step();
        ++frames_back;
        if (camera() && glm::length(cam->transform().position()) >= 1.0f)
            EXPECT_NEAR(before - glm::length(cam->transform().position()), 50.0f / 60.0f, 1e-3f);
    }
    EXPECT_EQ(camera(), nullptr);
    EXPECT_FALSE(golden_effect_controller::is_golden_bullet);
    EXPECT_EQ(messages("bullet_hit_score").size(), 1u);
    // The camera started within the board's 40 units and stopped 1 unit short of the player.
    EXPECT_LE(frames_back, static_cast<int>(40.0f / (50.0f / 60.0f)) + 2);
}

TEST_F(golden_effect_controller_scene, CameraLetsGoAtTheSameShareOfThePathWhateverTheClipLength) {
    struct Case {
        const char* bullet;
        float clip_length;
    };
    for (const Case& c : {Case{"golden_bullet", 1.5f}, Case{"golden_bullet_long_clip", 4.2f}}) {
        open();
        engine.trace().clear();
        bv::GameObject& bullet = fire_golden(11, c.bullet);
        golden_effect_controller& fx = *bullet.get_component<golden_effect_controller>();
        step();
        EXPECT_FLOAT_EQ(fx.time_of_lerper, c.clip_length) << c.bullet;
        ASSERT_TRUE(step_until([&] { return fx.once; })) << c.bullet;
        const float frame_share = 1.0f / 120.0f / c.clip_length;
        EXPECT_NEAR(fx.speed_lerper, 0.95f / 3.0f, 2.0f * frame_share + 1.0f / 60.0f) << c.bullet;
        ASSERT_TRUE(step_until([&] { return !messages("bullet_hit_score").empty(); })) << c.bullet;
        EXPECT_EQ(messages("bullet_hit_score")[0]["arg"], 11);
        ASSERT_TRUE(step_until([&] { return !golden_effect_controller::is_golden_bullet; })) << c.bullet;
    }
}

TEST_F(golden_effect_controller_scene, TargetGoneOrUntaggedInFlightGetsNoScoreButTheEffectEnds) {
    for (bool destroy : {false, true}) {
        open();
        engine.trace().clear();
        fire_golden(10);
        step(10);
        if (destroy)
            engine.destroy(object("/Board"));
        else
            object("/Board").set_tag("Untagged");
        ASSERT_TRUE(step_until([&] { return engine.find_path("/GoldenBullet") == nullptr; })) << destroy;
        EXPECT_TRUE(messages("bullet_hit_score").empty()) << destroy;
        EXPECT_FLOAT_EQ(bv::Engine::time_scale(), 1.0f) << destroy;
        EXPECT_EQ(messages_to("finish_zoom", "/Player").size(), 1u) << destroy;
        EXPECT_EQ(messages_to("play_hit_sound", "/GoldenBullet").size(), 1u) << destroy;
        ASSERT_TRUE(step_until([&] { return !golden_effect_controller::is_golden_bullet; })) << destroy;
        EXPECT_EQ(engine.find_path("/cam_object"), nullptr) << destroy;
    }
}

TEST_F(golden_effect_controller_scene, SoundsOutliveTheBulletAndAllStaySilentWithSoundOff) {
    for (bool sound_on : {true, false}) {
        open();
        bullet_manager::Instance(engine).is_sound_on = sound_on;
        engine.trace().clear();
        fire_golden(10);
        ASSERT_TRUE(step_until([&] { return engine.find_path("/GoldenBullet") == nullptr; }));
        std::vector<std::string> clips;
        for (const bv::Json& s : engine.trace().of_kind("sound")) {
            // The fire sound starts before the player leaves the bullet on the first frame.
            EXPECT_TRUE(s["source"] == "/audio_player" || s["source"] == "/GoldenBullet/audio_player") << s;
            EXPECT_FLOAT_EQ(s["volume"].get<float>(), 1.0f);
            clips.push_back(s["clip"]);
        }
        if (sound_on)
            EXPECT_EQ(clips, (std::vector<std::string>{"golden_fire", "golden_flight", "golden_hit"}));
        else
            EXPECT_TRUE(clips.empty());
        // The detached player goes half a second after the hit.
        EXPECT_NE(engine.find_path("/audio_player"), nullptr);
        run_for(0.45);
        EXPECT_NE(engine.find_path("/audio_player"), nullptr);
        run_for(0.1);
        EXPECT_EQ(engine.find_path("/audio_player"), nullptr);
    }
}

TEST_F(golden_effect_controller_scene, BarrelStaysBehindAndTheGlowRisesToHalfStrength) {
    open();
    bv::GameObject& bullet = fire_golden(10);
    const bv::MeshRenderer& glow = *bullet.get_component<bv::MeshRenderer>();
    step();
    bv::GameObject* barrel = engine.find_path("/barrel_obj");
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(barrel->parent(), nullptr);
    const bv::Vec3 barrel_at = barrel->transform().position();
    EXPECT_NEAR(barrel_at.z, 1.0f - 0.2f, 1e-5f);
    // The first frame already counted: 0.7 alpha per second of game time from invisible.
    EXPECT_NEAR(glow.material_color("_TintColor").a, 0.7f / 120.0f, 1e-5f);
    EXPECT_EQ(glow.material_color("_TintColor").r, 1.0f);
    step(59);
    EXPECT_NEAR(glow.material_color("_TintColor").a, 0.7f * 0.5f, 1e-4f);
    EXPECT_EQ(barrel->transform().position(), barrel_at);
    step(27);  // 87 frames: past 0.71 s of game time
    // It stops on the frame that reaches half strength and stays there.
    const float reached = glow.material_color("_TintColor").a;
    EXPECT_GE(reached, 0.5f);
    EXPECT_LT(reached, 0.5f + 0.7f / 120.0f);
    EXPECT_FALSE(bullet.get_component<fade_in_out>()->is_fade_out);
    step();
    EXPECT_EQ(glow.material_color("_TintColor").a, reached);
    EXPECT_EQ(engine.find_path("/barrel_obj"), nullptr);  // gone 0.5 s of game time after the start
}

TEST_F(golden_effect_controller_scene, PausedGameHoldsTheBulletWhereItIs) {
    open();
    bv::GameObject& bullet = fire_golden(10);
    step(10);
    bv::Engine::set_time_scale(0.0f);
    const bv::Vec3 at = bullet.transform().position();
    step(30);
    EXPECT_EQ(bullet.transform().position(), at);
    EXPECT_TRUE(messages("bullet_hit_score").empty());
    bv::Engine::set_time_scale(0.5f);
    ASSERT_TRUE(step_until([&] { return !messages("bullet_hit_score").empty(); }));
}

}  // namespace
}  // namespace game
