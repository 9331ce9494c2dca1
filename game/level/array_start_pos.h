// The level record: goals, limits and spawn points of one level, carried by the root of each
// environment template (tagged "env", so every level component finds it). When its copy is
// created it moves the player rig (tag "Player") to `player_start_pos`, position only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class array_start_pos : public bv::Component {
    BV_COMPONENT(array_start_pos)

    void awake() override;

    std::vector<bv::Ref<bv::GameObject>> array_enemy_pos;
    std::vector<int> level_elements;
    bv::Ref<bv::GameObject> player_start_pos;
    // Touch-look limits: [maximum, minimum, starting angle].
    bv::Vec3 rot_x_limits{-360.0f, 360.0f, 0.0f};
    bool should_not_fog = false;
    int require_score = 0;
    int more_than_rings = 0;
    int total_bullets = 0;
    int save_bullets = 0;
    float total_time = 0.0f;
    float star_time = 0.0f;
    int more_than_value = 0;
};

}  // namespace game
