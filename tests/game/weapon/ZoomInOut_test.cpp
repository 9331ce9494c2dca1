// The zoom buttons step the shared zoom index between 0 and 3 when a touch on them lifts.
#include "game/weapon/ZoomInOut.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/world/ui/image.h"
#include "game/weapon/Gun.h"
#include "game/weapon/rifle_range.h"

namespace game {
namespace {

class ZoomInOut_range : public test::RifleRange {
protected:
    void tap(float y) {
        touch("down", 3, 210, y);
        step();
        touch("up", 3, 210, y);
        step(2);
    }
};

TEST_F(ZoomInOut_range, StepsTheSharedZoomIndexWithinZeroToThree) {
    open();
    const bv::Image& in = *object("/Canvas/ZoomIn").get_component<bv::Image>();
    EXPECT_EQ(in.sprite, "zoom_idle");
    touch("down", 3, 210, 600);
    step();
    EXPECT_EQ(in.sprite, "zoom_pressed");
    EXPECT_EQ(Gun::IndexZoom, 0);  // acts when the finger lifts
    touch("up", 3, 210, 600);
    step();
    EXPECT_EQ(in.sprite, "zoom_idle");
    EXPECT_EQ(Gun::IndexZoom, 1);
    for (int i = 0; i < 4; ++i) tap(600);
    EXPECT_EQ(Gun::IndexZoom, 3);
    for (int i = 0; i < 5; ++i) tap(200);
    EXPECT_EQ(Gun::IndexZoom, 0);
}

}  // namespace
}  // namespace game
