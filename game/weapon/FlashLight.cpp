/*
 * Lowers the intensity of its object's light in a straight line; scaling by frame time keeps the
 * fade independent of frame rate.
 */
#include "game/weapon/FlashLight.h"

#include "engine/core/game_object.h"
#include "engine/world/scene/light.h"

namespace game {

BV_DEFINE_COMPONENT(FlashLight)

void FlashLight::describe(bv::Describe<FlashLight>& d) { d.field("LightMult", &FlashLight::LightMult); }

void FlashLight::update() {
    if (bv::Light* light = get_component<bv::Light>()) light->intensity -= LightMult * delta_time();
}

}  // namespace game
