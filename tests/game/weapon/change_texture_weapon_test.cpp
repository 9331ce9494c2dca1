// The second weapon's skin: only weapon number 2 ("weapon_sel_1") draws the skin texture, on the
// model's own renderer or, for a skinned model, on the renderer below it.
#include "game/weapon/change_texture_weapon.h"

#include <gtest/gtest.h>

#include "engine/world/scene/mesh_renderer.h"
#include "game/progression/progress_keys.h"
#include "game/weapon/golden_scene.h"

namespace game {
namespace {

using change_texture_weapon_scene = test::GoldenRange;

TEST_F(change_texture_weapon_scene, OnlyWeaponTwoWearsTheSkin) {
    for (int weapon : {1, 2, 3}) {
        open();
        engine.settings().set_int(progress::weapon_sel_1, weapon);
        spawn("golden_weapon_skin", {});
        step();
        const std::string expected = weapon == 2 ? "golden_skin" : "";
        EXPECT_EQ(object("/Weapons/Rifle").get_component<bv::MeshRenderer>()->texture(), expected) << weapon;
        EXPECT_EQ(object("/Weapons/Bow/Skin").get_component<bv::MeshRenderer>()->texture(), expected) << weapon;
    }
}

}  // namespace
}  // namespace game
