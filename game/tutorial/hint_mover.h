// An enemy hint marker of the first levels: flies from the camera to its soldier, spinning, and
// disappears on arrival or as soon as the soldier is gone. Answers "get_enemy_obj".
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class hint_mover : public bv::Component {
    BV_COMPONENT(hint_mover)

    void update() override;
    void get_enemy_obj(bv::GameObject* enemy);

    bv::Ref<bv::GameObject> enemy_player;
    float speed = 25.0f;
};

}  // namespace game
