/*
 * Measures how far each ring marker lies from the board's centre, then scores a point by comparing
 * its own distance with those radii. Without a centre the radii are all 0 and so is the score.
 */
#include "game/weapon/cal_board_score.h"

#include "engine/core/game_object.h"
#include "game/weapon/ring_score.h"

namespace game {

BV_DEFINE_COMPONENT(cal_board_score)

void cal_board_score::describe(bv::Describe<cal_board_score>& d) {
    d.field("distance_trans", &cal_board_score::distance_trans);
    d.field("center_trans", &cal_board_score::center_trans);
    d.field("distances", &cal_board_score::distances);
    d.message<&cal_board_score::cal_distances>("cal_distances");
}

void cal_board_score::start() {
    if (bv::GameObject* centre = center_trans.get()) centre->set_tag("head");
    cal_distances();
}

void cal_board_score::cal_distances() {
    const bv::GameObject* centre = center_trans.get();
    distances.assign(distance_trans.size(), 0.0f);
    if (!centre) return;
    const bv::Vec3 c = centre->transform().position();
    for (std::size_t i = 0; i < distance_trans.size(); ++i)
        if (const bv::GameObject* marker = distance_trans[i].get())
            distances[i] = glm::distance(c, marker->transform().position());
}

// Walks from the last ring inwards and stops at the first one that does not contain the point, so
// the radii must grow with the index. With radii 0.1, 0.2 and 0.3, a distance of 0.15 passes rings
// 2 and 1, stops at 0 and scores 10.
int cal_board_score::get_scores(float x, float y, float z) const {
    const bv::GameObject* centre = center_trans.get();
    if (!centre) return 0;
    const float d = glm::distance(bv::Vec3(x, y, z), centre->transform().position());
    int score = rings::kMissed;
    for (int i = static_cast<int>(distances.size()) - 1; i >= 0; --i) {
        if (d > distances[static_cast<std::size_t>(i)]) break;
        score = rings::of_ring(i);
    }
    return score;
}

}  // namespace game
