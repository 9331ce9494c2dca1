// The decorative bullet of the rifle rig leaves its parent where it is once its clip has played.
#include "game/weapon/simple_bullet_remove_parent.h"

#include <gtest/gtest.h>

#include "game/weapon/golden_scene.h"

namespace game {
namespace {

using simple_bullet_remove_parent_scene = test::GoldenRange;

TEST_F(simple_bullet_remove_parent_scene, LeavesTheRigInPlaceWhenItsClipEnds) {
    open();
    spawn("golden_rig_bullet", {10.0f, 0.0f, 0.0f});
    bv::GameObject& bullet = object("/Rig/SimpleBullet");
    step(20);  // 0.33 s of a 0.5 s clip
    EXPECT_EQ(bullet.parent(), &object("/Rig"));
    ASSERT_TRUE(step_until([&] { return bullet.parent() == nullptr; }, 60));
    EXPECT_TRUE(bullet.get_component<simple_bullet_remove_parent>()->once);
    const bv::Vec3 at = bullet.transform().position();
    EXPECT_NEAR(glm::distance(at, bv::Vec3(10.5f, 1.2f, 3.0f)), 0.0f, 1e-4f);
    object("/Rig").transform().set_position({-5.0f, 0.0f, 0.0f});
    step();
    EXPECT_EQ(bullet.transform().position(), at);
}

}  // namespace
}  // namespace game
