/*
 * Lists the motor's boost multiplier and velocity as described fields and adds no behaviour.
 */
#include "game/weapon/CharacterMotor.h"

namespace game {

BV_DEFINE_COMPONENT(CharacterMotor)

void CharacterMotor::describe(bv::Describe<CharacterMotor>& d) {
    d.field("boostMults", &CharacterMotor::boostMults);
    d.field("velocity", &CharacterMotor::velocity);
}

}  // namespace game
