// The golden camera's return: on "start_backing" it keeps looking at the bullet while it lives and
// flies to the object tagged "Player" at `speed` units per second; within 1 unit it clears
// golden_effect_controller's `is_golden_bullet` and removes itself, giving the view back.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"

namespace game {

class goBack_to_player : public bv::Component {
    BV_COMPONENT(goBack_to_player)

    void start() override;
    void update() override;

    void start_backing(bv::GameObject* target);

    bool start_going_back = false;
    float speed = 50.0f;
    bv::Ref<bv::GameObject> target_obj;
    bv::Ref<bv::GameObject> player_trans;

private:
    void finish();
};

}  // namespace game
