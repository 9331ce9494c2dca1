// Hide-or-destroy timers: the timer restarts on every activation, a destroyed object always tells
// the player to show the rifle camera again, and a hidden one does not.
#include "game/presentation/diable_after.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/statics.h"
#include "game/level/level_scene.h"

namespace game {
namespace {

class diable_after_world : public test::LevelScene {
protected:
    diable_after_world() { engine.create_object("Player").set_tag("Player"); }
    diable_after& timed(const char* name, bool destroy) {
        bv::GameObject& o = engine.create_object(name);
        o.set_active(false);
        diable_after& d = o.add_component<diable_after>();
        d.is_destroy = destroy;
        return d;
    }
    [[nodiscard]] size_t cam_calls() { return messages("enable_the_cam").size(); }
};

TEST_F(diable_after_world, HidesAfterItsTimeFromEachActivation) {
    diable_after& d = timed("Effect", false);
    bv::GameObject& o = d.game_object();
    o.set_active(true);
    run_for(1.0);
    o.set_active(false);  // hidden early by someone else: that timer is gone
    o.set_active(true);
    run_for(1.0);
    EXPECT_TRUE(o.active_self()) << "1 s after the second activation";
    run_for(0.6);
    EXPECT_FALSE(o.active_self()) << "1.5 s after it";
    EXPECT_EQ(cam_calls(), 0u) << "hiding is not going away";
}

TEST_F(diable_after_world, DestroyedObjectAlwaysTellsThePlayer) {
    bv::Ref<bv::GameObject> timed_out(&timed("Bullet", true).game_object());
    timed_out->set_active(true);
    run_for(1.4);
    EXPECT_TRUE(timed_out);
    run_for(0.2);
    EXPECT_FALSE(timed_out) << "gone 1.5 s after its activation";
    ASSERT_EQ(cam_calls(), 1u);
    EXPECT_EQ(messages("enable_the_cam")[0]["to"], "/Player");

    // Destroyed at once by something else, before its own timer: the camera still comes back.
    bv::GameObject& early = timed("Other", false).game_object();
    early.set_active(true);
    engine.destroy(early);
    step();
    EXPECT_EQ(cam_calls(), 2u);
}

}  // namespace
}  // namespace game
