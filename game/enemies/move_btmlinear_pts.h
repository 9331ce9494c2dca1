// Walks its object along the points under `pts_container`, straight from point to point at
// `speed`: round in a loop, or back and forth with `should_repeat`, starting at the nearest
// point; ground walkers (`can_upward_move` false) keep their own height. `play_anim` (from
// content events) stops for one "up_anim" clip and speeds the walker up. Stands still while a
// golden shot runs. A container without points disables the walker with a log line.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Animation;
}

namespace game {

class move_btmlinear_pts : public bv::Component {
    BV_COMPONENT(move_btmlinear_pts)

    static constexpr float kSpeedUpPerClip = 3.0f;
    static constexpr float kFarAway = 50000.0f;

    void start() override;
    void update() override;

    void play_anim();
    void next_pt();
    void start_from_nearest();
    bv::Routine wait_for_anim(float seconds);

    bv::Ref<bv::GameObject> pts_container;
    std::vector<bv::Ref<bv::GameObject>> moving_pts;
    float speed = 10.0f;
    bv::Ref<bv::Animation> anim;
    bool can_upward_move = false;
    int current_pt = 0;
    bool is_moving = false;
    bv::Ref<bv::GameObject> current_target;
    bv::Vec3 current_target_pos{0.0f};
    bool should_repeat = false;
    bool is_reached = false;

private:
    void select_point();
};

}  // namespace game
