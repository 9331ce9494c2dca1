/*
 * Checks that the skybox material's _Rotation equals game time multiplied by the component's
 * speed, and that it holds still once the time scale is zero.
 */
#include "game/level/sky_box_rotation.h"

#include <gtest/gtest.h>

#include "engine/world/scene/render_settings.h"
#include "game/level/level_scene.h"

namespace game {
namespace {

class sky_box_rotation_scene : public test::LevelScene {};

TEST_F(sky_box_rotation_scene, TurnsWithTheGameClockAndStandsStillWhenFrozen) {
    load(1, "level_env_test");
    step();
    const sky_box_rotation& sky = *object("/Look").get_component<sky_box_rotation>();
    EXPECT_GE(sky.speed, -3.5f);
    EXPECT_LE(sky.speed, 3.5f);
    run_for(2.0);
    const bv::Material& skybox = bv::render_settings(engine).skybox;
    EXPECT_NEAR(skybox.get_float("_Rotation"), static_cast<float>(engine.time()) * sky.speed, 1e-4f);

    bv::Engine::set_time_scale(0.0f);
    // One frame passes before the reading, so both compared values come from frames stepped at
    // time scale zero.
    step();
    const float frozen = skybox.get_float("_Rotation");
    run_for(1.0);
    EXPECT_EQ(skybox.get_float("_Rotation"), frozen);
}

}  // namespace
}  // namespace game
