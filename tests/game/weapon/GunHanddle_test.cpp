// The rifle holder: which rifle the weapon number activates, and requests with none active.
#include "game/weapon/GunHanddle.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/world/scene/camera.h"
#include "game/level/InGameGUI.h"
#include "game/progression/progress_keys.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/rifle_range.h"

namespace game {
namespace {

// Full paths are needed because an inactive rifle is checked too, and the digit in the name
// matches the index the weapon number selects.
constexpr const char* kRifle0 = "/Player/Rig/MainCamera/Arms/Holder/Rifle0";
constexpr const char* kRifle1 = "/Player/Rig/MainCamera/Arms/Holder/Rifle1";

class GunHanddle_range : public test::RifleRange {};

TEST_F(GunHanddle_range, WeaponNumberIndexesTheRiflesDirectly) {
    // The number is stored before the scene opens, since the holder picks its rifle from it as the
    // level starts.
    engine.settings().set_int(progress::weapon_sel_1, 0);
    open();
    EXPECT_TRUE(shown(kRifle0));
    EXPECT_FALSE(shown(kRifle1));
    EXPECT_EQ(holder().CurrentGun.get(), &gun());
    EXPECT_EQ(gun().NormalCamera.get(), &main_cam());
    // With two rifles, stepping on from index 0 gives 1, and stepping again wraps to 0.
    holder().SwitchGun();
    step();
    EXPECT_FALSE(shown(kRifle0));
    EXPECT_TRUE(shown(kRifle1));
    send("Player", "SwitchGun");  // by name, without an index: the next, wrapping round
    step();
    EXPECT_TRUE(shown(kRifle0));
    EXPECT_EQ(holder().GunIndex, 0);
}

TEST_F(GunHanddle_range, WeaponNumberOutOfRangeLeavesNoRifleAndIgnoresRequests) {
    // 2 is the first number past the two rifles, 7 is far past them and -1 is below the list. None
    // of them is clamped to a valid rifle.
    for (const int number : {2, 7, -1}) {
        SCOPED_TRACE(number);
        engine.settings().set_int(progress::weapon_sel_1, number);
        open();
        EXPECT_FALSE(shown(kRifle0));
        EXPECT_FALSE(shown(kRifle1));
        EXPECT_EQ(holder().CurrentGun.get(), nullptr);
        EXPECT_EQ(engine.find_with_tag("gun"), nullptr);
        const int bullets = hud().bullet_remaining;
        // With CurrentGun null every request has to be dropped quietly. The checks after it cover
        // what a rifle would have changed: the bullet count, the breath target of 1 and the
        // unzoomed view of 60.
        for (const char* request : {"shoot_pressed", "zoom_pressed", "finish_zoom", "Reload", "Shoot", "Zoom"})
            send("Player", request);
        holder().ZoomAdjust(1);
        holder().HoldBreath(0);
        step(3);
        EXPECT_EQ(hud().bullet_remaining, bullets);
        EXPECT_FLOAT_EQ(rig().breathHolderValtarget, 1.0f);
        EXPECT_FLOAT_EQ(main_cam().field_of_view, 60.0f);
    }
}

TEST_F(GunHanddle_range, ReloadAndBreathReachTheActiveRifle) {
    open();
    holder().Reload();
    // The request only marks the rifle as pending. The reload itself starts in the rifle's next
    // update, hence the step before kReloading is expected.
    EXPECT_EQ(gun().gunState, Gun::kReloadPending);
    holder().HoldBreath(0);
    EXPECT_FLOAT_EQ(rig().breathHolderValtarget, 0.0f);
    step();
    EXPECT_EQ(gun().gunState, Gun::kReloading);
}

}  // namespace
}  // namespace game
