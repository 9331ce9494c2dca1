// The level's sky, ambient light, sun and fog, chosen on the first frame of the scene.
#include "game/level/env_start_meta.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/world/scene/render_settings.h"
#include "game/level/GameManager.h"
#include "game/level/array_start_pos.h"
#include "game/level/level_scene.h"

namespace game {
namespace {

const bv::Color kAmbient[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
const char* const kSkies[] = {"level_sky_a", "level_sky_b", "level_sky_c"};

class env_start_meta_scene : public test::LevelScene {
protected:
    // Loads the scene with the mode and level, then runs its first frame. The scene's first
    // random draw is the random sky.
    env_start_meta& open(start_effects mode, int level, fog_checker fog = fog_checker::use_fog) {
        load(level, "level_env_test");
        env_start_meta& look = *object("/Look").get_component<env_start_meta>();
        look.start_effects_type = mode;
        look.fog_value = fog;
        step();
        return look;
    }
};

TEST_F(env_start_meta_scene, SkyChoicePerModeAndLevel) {
    // public_seq_array is [0, 2, -1, 1, 0, 2, 1], random_after_no 5; -2 marks the random sky.
    struct Case {
        start_effects mode;
        int level;
        int sky;
    };
    const Case cases[] = {
        {start_effects::random, 1, -2},       {start_effects::public_seq, 1, 2},   {start_effects::public_seq, 2, -2},
        {start_effects::public_seq, 6, 1},    {start_effects::public_seq, 7, -2},  {start_effects::public_seq, 40, -2},
        {start_effects::random_after, 3, 1},  {start_effects::random_after, 5, 2}, {start_effects::random_after, 6, -2},
        {start_effects::random_after, 2, -2},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed : {1u, 7u, 12345u}) {
            engine.random().seed(seed);
            bv::Random die(seed);
            const int random_sky = die.range_int(0, 2);
            bv::LogCapture log;
            env_start_meta& look = open(c.mode, c.level);
            // The -1 that random_after takes as it is names no sky.
            EXPECT_EQ(log.contains("is not in the lists"), c.mode == start_effects::random_after && c.level == 2);
            const int expected = c.sky == -2 ? random_sky : c.sky;
            const bv::RenderSettings& rs = bv::render_settings(engine);
            EXPECT_EQ(look.applied_index, expected) << static_cast<int>(c.mode) << " level " << c.level;
            EXPECT_EQ(rs.skybox.name, kSkies[expected]);
            EXPECT_EQ(rs.ambient_light, kAmbient[expected]);
            EXPECT_EQ(rs.fog_color, kAmbient[expected]);
        }
    }
}

TEST_F(env_start_meta_scene, SunIsColouredOnlyInRandomAfter) {
    const bv::Color authored = bv::Light{}.color;
    open(start_effects::random_after, 3);
    EXPECT_EQ(object("/Sun").get_component<bv::Light>()->color, kAmbient[1]);
    open(start_effects::public_seq, 3);
    EXPECT_EQ(object("/Sun").get_component<bv::Light>()->color, authored);
}

TEST_F(env_start_meta_scene, FogDensityAndTheNoFogRecord) {
    // The record asks for no fog: the density drops to the lower bound, not to zero, except in
    // public_seq, which skips that check.
    for (int i = 0; i < 5; ++i) {
        open(start_effects::random, 1);
        EXPECT_FLOAT_EQ(bv::render_settings(engine).fog_density, 0.01f);
        open(start_effects::random_after, 1);
        EXPECT_FLOAT_EQ(bv::render_settings(engine).fog_density, 0.01f);
        open(start_effects::public_seq, 1);
        const float density = bv::render_settings(engine).fog_density;
        EXPECT_GE(density, 0.01f);
        EXPECT_LE(density, 0.05f);
    }
    object("/Record").get_component<array_start_pos>()->should_not_fog = false;
    engine.send(object("/Look"), "fog_settings");
    EXPECT_GE(bv::render_settings(engine).fog_density, 0.01f);
}

TEST_F(env_start_meta_scene, NoFogModeLeavesTheSceneFogAlone) {
    load(1, "level_env_test");
    bv::RenderSettings& rs = bv::render_settings(engine);
    rs.fog_color = {0.3f, 0.3f, 0.3f, 1.0f};
    rs.fog_density = 0.2f;
    env_start_meta& look = *object("/Look").get_component<env_start_meta>();
    look.start_effects_type = start_effects::random_after;
    look.fog_value = fog_checker::no_fog;
    step();
    EXPECT_EQ(rs.fog_color, (bv::Color{0.3f, 0.3f, 0.3f, 1.0f}));
    EXPECT_FLOAT_EQ(rs.fog_density, 0.2f);  // should_not_fog has no effect either
    EXPECT_EQ(rs.ambient_light, kAmbient[2]);
    EXPECT_EQ(look.applied_index, 2);
    engine.send(object("/Look"), "fog_settings");
    EXPECT_FLOAT_EQ(rs.fog_density, 0.2f);
}

TEST_F(env_start_meta_scene, SeqModeChangesNothing) {
    const bv::RenderSettings before;
    open(start_effects::seq, 1);
    const bv::RenderSettings& rs = bv::render_settings(engine);
    EXPECT_EQ(rs.skybox.name, before.skybox.name);
    EXPECT_EQ(rs.ambient_light, before.ambient_light);
    EXPECT_FLOAT_EQ(rs.fog_density, before.fog_density);
}

TEST_F(env_start_meta_scene, ListEntryNamingNoSkyFallsBackToTheRandomOne) {
    // In random_after the levels up to random_after_no take the entry as it is, -1 included.
    engine.random().seed(3);
    bv::Random die(3);
    const int random_sky = die.range_int(0, 2);
    bv::LogCapture log;
    env_start_meta& look = open(start_effects::random_after, 2);
    EXPECT_EQ(look.applied_index, random_sky);
    EXPECT_TRUE(log.contains("is not in the lists"));
}

}  // namespace
}  // namespace game
