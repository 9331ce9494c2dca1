// The tutorial's aim watch on the rifle range: it wakes when the scope comes up during the
// tutorial, and only a crosshair on the 5 ring (between the sixth and seventh markers) freezes
// the drag and moves the tutorial on.
#include "game/tutorial/check_for_shoot_tut.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/world/physics/physics_world.h"
#include "engine/world/scene/camera.h"
#include "game/level/InGameGUI.h"
#include "game/tutorial/ingame_tutorial.h"
#include "game/weapon/MouseLook.h"
#include "game/weapon/rifle_range.h"

namespace game {
namespace {

class check_for_shoot_tut_range : public test::RifleRange {
protected:
    void SetUp() override { prepare(1); }

    void prepare(int tutorial) {
        engine.settings().set_int("tutorial", tutorial);
        open();
        bv::GameObject& tut = engine.create_object("Tutorial");
        tut.set_tag("tut");
        aim_panel_ = &engine.create_object("Aim", &tut);
        shoot_panel_ = &engine.create_object("Shoot", &tut);
        shoot_panel_->set_active(false);
        ingame_tutorial& chain = tut.add_component<ingame_tutorial>();
        chain.aim = aim_panel_;
        chain.shoot = shoot_panel_;
        watch_ = &engine.create_object("Watch").add_component<check_for_shoot_tut>();
        watch_->in_game_tut_script = &chain;
        // The pane sits on the rifle's pass-through layer, which the watch does not see through.
        object("/Glass").set_active(false);
        step();
    }

    // Moves the board so that the screen centre's ray meets it `radius` from its centre.
    void board_under_centre(float radius) {
        const bv::Ray ray = main_cam().screen_point_to_ray({640.0f, 400.0f});
        bv::GameObject& board = object("/Board");
        const float t = (board.transform().position().z - 0.05f - ray.origin.z) / ray.direction.z;
        const bv::Vec3 hit = ray.point_at(t);
        board.transform().set_position({hit.x - radius, hit.y, board.transform().position().z});
    }

    bv::GameObject* aim_panel_ = nullptr;
    bv::GameObject* shoot_panel_ = nullptr;
    check_for_shoot_tut* watch_ = nullptr;
};

TEST_F(check_for_shoot_tut_range, OnlyTheFiveRingFreezesTheAimAndShowsTheShootStep) {
    struct Case {
        float radius;
        int ring;
    };
    for (const Case c : {Case{0.5f, 6}, Case{0.7f, 4}, Case{0.6f, 5}}) {
        check_for_shoot_tut::is_hitted = false;
        board_under_centre(c.radius);
        step(2);
        const bool fired = c.ring == 5;
        EXPECT_EQ(check_for_shoot_tut::is_hitted, fired) << "ring " << c.ring;
        EXPECT_EQ(messages("do_not_move").size(), fired ? 1u : 0u) << "ring " << c.ring;
        EXPECT_EQ(shown("/Tutorial/Shoot"), fired) << "ring " << c.ring;
        EXPECT_EQ(shown("/Tutorial/Aim"), !fired) << "ring " << c.ring;
    }
    EXPECT_TRUE(look().do_not_move_bool);
}

TEST_F(check_for_shoot_tut_range, AFinishedTutorialNeverWakesTheWatch) {
    board_under_centre(0.6f);
    ASSERT_TRUE(raise_scope());
    step(2);
    EXPECT_TRUE(check_for_shoot_tut::is_hitted);
    EXPECT_TRUE(messages("do_not_move").empty());
}

TEST_F(check_for_shoot_tut_range, TheScopeComingUpDuringTheTutorialWakesTheWatch) {
    prepare(0);                     // the range again, its tutorial not done
    send("Player", "tut_end_com");  // the hint chain unlocks the look
    board_under_centre(0.6f);
    step(2);
    EXPECT_TRUE(messages("do_not_move").empty()) << "asleep until the scope is up";

    ASSERT_TRUE(raise_scope());
    step(2);
    EXPECT_TRUE(check_for_shoot_tut::is_hitted);
    EXPECT_EQ(messages("do_not_move").size(), 1u) << "woken by the scope, it found the 5 ring under the crosshair";
    EXPECT_TRUE(shown("/Tutorial/Shoot"));
}

}  // namespace
}  // namespace game
