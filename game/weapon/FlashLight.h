// The flash of a blast: the light on its object dims by `LightMult` every second.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class FlashLight : public bv::Component {
    BV_COMPONENT(FlashLight)

    void update() override;

    float LightMult = 2.0f;
};

}  // namespace game
