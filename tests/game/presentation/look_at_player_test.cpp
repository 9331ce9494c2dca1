// The billboard covers a tenth of the remaining turn toward the player each frame, and stays put
// when there is no player.
#include "game/presentation/look_at_player.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/statics.h"

namespace game {
namespace {

TEST(look_at_player, TurnsATenthOfTheWayLeftEachFrame) {
    bv::reset_process_statics();
    bv::Engine engine;
    bv::GameObject& player = engine.create_object("Player");
    player.set_tag("Player");
    player.transform().set_position(bv::Vec3{10.0f, 0.0f, 0.0f});  // 90° to the right
    look_at_player& board = engine.create_object("Billboard").add_component<look_at_player>();
    look_at_player& lonely = engine.create_object("Lonely").add_component<look_at_player>();
    player.set_active(false);
    engine.step(1.0 / 60.0);  // Lonely's first frame sees no player
    EXPECT_FALSE(lonely.player);
    EXPECT_FALSE(board.player);
    // A fresh one finds it.
    player.set_active(true);
    look_at_player& sign = engine.create_object("Sign").add_component<look_at_player>();
    float left = 90.0f;
    for (int frame = 1; frame <= 5; ++frame) {
        engine.step(1.0 / 60.0);
        left *= 0.9f;
        const float yaw = bv::to_euler(sign.transform().rotation()).y;
        EXPECT_NEAR(90.0f - yaw, left, 1e-3f) << "frame " << frame;
    }
    EXPECT_EQ(bv::angle_between(lonely.transform().rotation(), bv::Quat{1.0f, 0.0f, 0.0f, 0.0f}), 0.0f);
    bv::reset_process_statics();
}

}  // namespace
}  // namespace game
