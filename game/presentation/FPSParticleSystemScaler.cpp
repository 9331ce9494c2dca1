/*
 * Describes both scale fields; the copy from particlesScale to oldScale happens in start.
 */
#include "game/presentation/FPSParticleSystemScaler.h"

namespace game {

BV_DEFINE_COMPONENT(FPSParticleSystemScaler)

void FPSParticleSystemScaler::describe(bv::Describe<FPSParticleSystemScaler>& d) {
    d.field("particlesScale", &FPSParticleSystemScaler::particlesScale);
    d.field("oldScale", &FPSParticleSystemScaler::oldScale);
}

}  // namespace game
