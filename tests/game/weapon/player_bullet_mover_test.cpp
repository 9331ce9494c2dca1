// The visible bullet of a blocked shot in the range scene: hides the rifle camera, flies to the
// blocker's hit point at 30 units per second and is gone once there.
#include "game/weapon/player_bullet_mover.h"

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "game/weapon/golden_scene.h"

namespace game {
namespace {

using player_bullet_mover_scene = test::GoldenRange;

TEST_F(player_bullet_mover_scene, FliesAtThirtyUnitsASecondAndIsGoneAtThePoint) {
    open();
    const bv::Vec3 muzzle = object("/Muzzle").transform().position();
    const bv::Vec3 hit{3.0f, 0.0f, 13.0f};
    bv::GameObject& bullet = spawn("golden_player_bullet", muzzle);
    bullet.get_component<player_bullet_mover>()->target = hit;  // set by the rifle right after creation
    step();
    EXPECT_FALSE(shown("/Player/GunCam"));
    EXPECT_NEAR(bv::angle_between(bullet.transform().forward(), hit - muzzle), 0.0f, 0.05f);
    EXPECT_NEAR(glm::distance(bullet.transform().position(), muzzle), 30.0f / 60.0f, 1e-4f);

    const float path = glm::distance(muzzle, hit);
    int frames = 1;
    while (engine.find_path("/PlayerBullet") && frames < 200) {
        step();
        ++frames;
    }
    EXPECT_EQ(engine.find_path("/PlayerBullet"), nullptr);
    // Whole frames to cover the path, one to land on the point, and the one that removes it.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(path / 0.5f)) + 1);
}

TEST_F(player_bullet_mover_scene, BulletWithoutATargetGoesAtOnceButStillHidesTheRifleCamera) {
    open();
    spawn("golden_player_bullet", object("/Muzzle").transform().position());
    step();
    EXPECT_EQ(engine.find_path("/PlayerBullet"), nullptr);
    EXPECT_FALSE(shown("/Player/GunCam"));
}

}  // namespace
}  // namespace game
