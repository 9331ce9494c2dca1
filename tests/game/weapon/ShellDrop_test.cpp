// The ejected case on real physics: it falls onto the range's floor, clinks with one of its
// sounds and leaves a hit effect for 3 s; its pitch follows slow motion down to 0.5.
#include "game/weapon/ShellDrop.h"

#include <gtest/gtest.h>

#include "engine/world/audio/audio_source.h"
#include "game/weapon/golden_scene.h"

namespace game {
namespace {

using ShellDrop_scene = test::GoldenRange;

TEST_F(ShellDrop_scene, ClinksOnImpactAndLeavesAnEffectForThreeSeconds) {
    open();
    engine.trace().clear();
    spawn("golden_shell", {0.0f, -9.0f, 0.0f});
    ASSERT_TRUE(step_until([&] { return !engine.trace().of_kind("sound").empty(); }, 120));
    const std::vector<bv::Json> sounds = engine.trace().of_kind("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["source"], "/Shell");
    EXPECT_TRUE(sounds[0]["clip"] == "golden_clink_a" || sounds[0]["clip"] == "golden_clink_b") << sounds[0];
    bv::GameObject* effect = engine.find_path("/ShellHit");
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(glm::distance(effect->transform().position(), object("/Shell").transform().position()), 0.0f, 0.2f);
    run_for(2.9);
    EXPECT_NE(engine.find_path("/ShellHit"), nullptr);
    run_for(0.2);
    EXPECT_EQ(engine.find_path("/ShellHit"), nullptr);
}

TEST_F(ShellDrop_scene, PitchFollowsTheTimeScaleButNotBelowHalf) {
    open();
    spawn("golden_shell", {0.0f, 20.0f, 0.0f});
    for (float scale : {1.0f, 0.8f, 0.5f, 0.25f}) {
        bv::Engine::set_time_scale(scale);
        step();
        EXPECT_FLOAT_EQ(object("/Shell").get_component<bv::AudioSource>()->pitch, std::max(scale, 0.5f)) << scale;
    }
}

}  // namespace
}  // namespace game
