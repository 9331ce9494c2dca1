/*
 * Checks that on the first frame env_component_toner takes mesh colliders off the environment,
 * leaves box colliders in place and turns off shadow casting and receiving on mesh renderers, so
 * each test loads a level, steps once and then looks.
 */
#include "game/level/env_component_toner.h"

#include <gtest/gtest.h>

#include "engine/world/physics/collider.h"
#include "engine/world/scene/mesh_renderer.h"
#include "game/level/level_scene.h"

namespace game {
namespace {

class env_component_toner_scene : public test::LevelScene {};

TEST_F(env_component_toner_scene, MeshCollidersAreGoneAfterTheFirstFrame) {
    load(1, "level_env_test");
    EXPECT_NE(object("/Crate").get_component<bv::MeshCollider>(), nullptr);
    step();
    EXPECT_EQ(object("/Crate").get_component<bv::MeshCollider>(), nullptr);
    EXPECT_EQ(object("/Wall").get_component<bv::MeshCollider>(), nullptr);
    EXPECT_NE(object("/Post").get_component<bv::BoxCollider>(), nullptr);
    for (const char* path : {"/Crate", "/Post"}) {
        const bv::MeshRenderer* mesh = object(path).get_component<bv::MeshRenderer>();
        EXPECT_FALSE(mesh->cast_shadows) << path;
        EXPECT_FALSE(mesh->receive_shadows) << path;
    }
}

TEST_F(env_component_toner_scene, ActsOnTheLevelBuiltBeforeIt) {
    // The level scene has no toner of its own; one added next to it sees the placed environment.
    load(1);
    engine.create_object("Toner").add_component<env_component_toner>();
    step();
    // The rock sits under /Env1, not under the Toner object, so this passes only if the toner
    // works on more than its own children.
    EXPECT_EQ(object("/Env1/Rock").get_component<bv::MeshCollider>(), nullptr);
    EXPECT_FALSE(object("/Env1/Rock").get_component<bv::MeshRenderer>()->cast_shadows);
}

}  // namespace
}  // namespace game
