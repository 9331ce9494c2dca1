// A stand-in enemy for trying out damage in a scene: logs every "damage" it receives.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class test_enemy_script : public bv::Component {
    BV_COMPONENT(test_enemy_script)

    void damage(int damage_amount);
};

}  // namespace game
