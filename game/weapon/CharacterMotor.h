// The player's character motor, kept minimal: the player never walks in this game, so it only
// carries the character's velocity (which drives the camera bob and the rifle sway) and the
// speed boost multiplier that the rig controller eases back to 1.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class CharacterMotor : public bv::Component {
    BV_COMPONENT(CharacterMotor)

    float boostMults = 1.0f;
    bv::Vec3 velocity{0.0f};
};

}  // namespace game
