// The golden bullet: flies from the muzzle to the hit point in slow motion with its camera,
// delivers the ring score on arrival and hands the camera back to the player. While any golden
// effect runs, `is_golden_bullet` holds touch look, the aim timer and enemy movement still.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class golden_effect_controller : public bv::Component {
    BV_COMPONENT(golden_effect_controller)

    static bool is_golden_bullet;
};

}  // namespace game
