// The scale a particle effect was authored at, recorded on the first frame; nothing rescales it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class FPSParticleSystemScaler : public bv::Component {
    BV_COMPONENT(FPSParticleSystemScaler)

    void start() override { oldScale = particlesScale; }

    float particlesScale = 1.0f;
    float oldScale = 0.0f;
};

}  // namespace game
