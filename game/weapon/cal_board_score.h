// Measures the rings of a target board (tagged "shooting_target") and turns a world point into a
// ring score: 11 for the innermost ring down to 11 − i for ring i, 0 outside every ring. Tags
// its centre object "head", which the guided shot aims at.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class cal_board_score : public bv::Component {
    BV_COMPONENT(cal_board_score)

    void start() override;

    // Radii measured once, on the first frame; the centre is read live, so a moving board keeps
    // its rings around it.
    void cal_distances();
    [[nodiscard]] int get_scores(float x, float y, float z) const;

    std::vector<bv::Ref<bv::GameObject>> distance_trans;
    bv::Ref<bv::GameObject> center_trans;
    std::vector<float> distances;
};

}  // namespace game
