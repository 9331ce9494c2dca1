// A level scene with the setter starts with the golden-effect flag clear, whatever an earlier
// scene left behind, so the touch look is not frozen.
#include "game/weapon/golden_bullet_setter.h"

#include <gtest/gtest.h>

#include "game/weapon/MouseLook.h"
#include "game/weapon/golden_effect_controller.h"
#include "game/weapon/rifle_range.h"

namespace game {
namespace {

class golden_bullet_setter_range : public test::RifleRange {};

TEST_F(golden_bullet_setter_range, ALevelNeverStartsFrozenByAGoldenShotLeftOver) {
    golden_effect_controller::is_golden_bullet = true;  // the last scene closed mid-flight
    open(0, "rifle_guided");
    EXPECT_FALSE(golden_effect_controller::is_golden_bullet);
    EXPECT_TRUE(look().is_flag_ignore_limit);  // the opening swing ran
    EXPECT_TRUE(raise_scope());
}

}  // namespace
}  // namespace game
