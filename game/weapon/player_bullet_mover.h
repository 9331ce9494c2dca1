// The visible bullet of a blocked shot (or a launcher's shot): hides the rifle camera (tag
// "gun_view_camera") on its first frame, then flies to `target` at 30 units per second and
// removes itself there. A bullet never given a target removes itself at once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"

namespace game {

class player_bullet_mover : public bv::Component {
    BV_COMPONENT(player_bullet_mover)

    static constexpr float kSpeed = 30.0f;

    void start() override;
    void update() override;

    bv::Vec3 target{0.0f};
    bv::Ref<bv::GameObject> target_object;  // not read
};

}  // namespace game
