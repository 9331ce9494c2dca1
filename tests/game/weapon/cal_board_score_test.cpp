// Ring scores of the range's boards: ten markers 0.1 apart from 0.05 out, and a board without
// markers.
#include "game/weapon/cal_board_score.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "game/weapon/rifle_range.h"
#include "game/weapon/target_controller.h"

namespace game {
namespace {

// Checks how a board turns a world hit point into a score by asking bullet_hit_at for points
// placed around its Centre object. The score falls by one per ring, from 11 at the centre to 2 on
// the outermost marker, and is 0 beyond that. Points come from live transforms, so each test opens
// the range first.
class cal_board_score_range : public test::RifleRange {};

TEST_F(cal_board_score_range, ScoreIsElevenMinusTheSmallestRingHolding) {
    open();
    const bv::GameObject& board = object("/Board");
    const cal_board_score& rings = *board.get_component<cal_board_score>();
    const target_controller& face = *board.get_component<target_controller>();
    EXPECT_EQ(object("/Board/Centre").tag(), "head");
    ASSERT_EQ(rings.distances.size(), 10u);
    EXPECT_EQ(face.center_transform.get(), &object("/Board/Centre"));

    const bv::Vec3 c = object("/Board/Centre").transform().position();
    auto score_at = [&](const bv::Vec3& p) { return face.bullet_hit_at(p.x, p.y, p.z); };
    EXPECT_EQ(score_at(c), 11);
    for (int i = 0; i < 10; ++i) {
        // Exactly on a marker counts inside its ring.
        const bv::Vec3 marker = object("/Board/Ring" + std::to_string(i)).transform().position();
        EXPECT_EQ(score_at(marker), 11 - i) << i;
        // One percent further out lands in the next ring: marker 0 moves from 0.05 to 0.0505 and
        // scores 10, while past marker 9 no ring is left.
        EXPECT_EQ(score_at(c + (marker - c) * 1.01f), i == 9 ? 0 : 10 - i) << i;
    }
    // 0.3 lies between marker 2 at 0.25 and marker 3 at 0.35, so ring 3 holds it: 11 - 3 = 8.
    EXPECT_EQ(score_at(c + bv::Vec3(0.0f, -0.3f, 0.0f)), 8);  // any direction
    EXPECT_EQ(score_at(c + bv::Vec3(0.0f, 3.0f, 0.0f)), 0);
}

TEST_F(cal_board_score_range, RingsTravelWithTheCentre) {
    open();
    bv::GameObject& board = object("/Board");
    const target_controller& face = *board.get_component<target_controller>();
    board.transform().set_position(board.transform().position() + bv::Vec3(3.0f, 0.0f, 0.0f));
    // Read only after the move, because the centre is a child of the board; 0.12 from it lies
    // between 0.05 and 0.15, hence 10.
    const bv::Vec3 c = object("/Board/Centre").transform().position();
    EXPECT_EQ(face.bullet_hit_at(c.x + 0.12f, c.y, c.z), 10);
}

TEST_F(cal_board_score_range, BoardWithoutMarkersScoresNothing) {
    open();
    const bv::GameObject& blank = object("/BlankBoard");
    const target_controller& face = *blank.get_component<target_controller>();
    const bv::Vec3 c = object("/BlankBoard/Centre").transform().position();
    EXPECT_EQ(face.bullet_hit_at(c.x, c.y, c.z), 0);
}

}  // namespace
}  // namespace game
