// A billboard that keeps turning toward the player: each frame it covers a tenth of the turn
// that is left, so it swings round quickly and settles smoothly.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"

namespace game {

class look_at_player : public bv::Component {
    BV_COMPONENT(look_at_player)

    void start() override;
    void update() override;

    bv::Ref<bv::GameObject> player;

    static constexpr float kTurnPerFrame = 0.1f;
};

}  // namespace game
