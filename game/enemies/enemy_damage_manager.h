// Health of a destructible enemy object other than a soldier: "damage_is" takes the damage off
// `total_health`, and the object is removed when it reaches 0.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class enemy_damage_manager : public bv::Component {
    BV_COMPONENT(enemy_damage_manager)

    void damage_is(float damage_amount);

    float total_health = 100.0f;
};

}  // namespace game
