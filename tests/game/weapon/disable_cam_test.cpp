// The rifle camera switch on the player: hidden by a visible bullet, shown again when
// "enable_the_cam" reaches the player.
#include "game/weapon/disable_cam.h"

#include <gtest/gtest.h>

#include "game/weapon/golden_scene.h"
#include "game/weapon/player_bullet_mover.h"

namespace game {
namespace {

using disable_cam_scene = test::GoldenRange;

TEST_F(disable_cam_scene, RifleCameraHiddenByABulletComesBackOnEnableTheCam) {
    open();
    bv::GameObject& bullet = spawn("golden_player_bullet", object("/Muzzle").transform().position());
    bullet.get_component<player_bullet_mover>()->target = {0.0f, 0.0f, 3.0f};
    step();
    EXPECT_FALSE(shown("/Player/GunCam"));
    engine.send(object("/Player"), "enable_the_cam");
    EXPECT_TRUE(shown("/Player/GunCam"));
    engine.send(object("/Player"), "disable_the_cam");
    EXPECT_FALSE(shown("/Player/GunCam"));
    engine.send(object("/Player"), "enable_the_cam");
    EXPECT_TRUE(shown("/Player/GunCam"));
}

}  // namespace
}  // namespace game
