/*
 * Picks a turning speed at start and derives the sky's angle from the clock each frame.
 */
#include "game/level/sky_box_rotation.h"

#include "engine/core/engine.h"
#include "engine/world/scene/render_settings.h"

namespace game {

BV_DEFINE_COMPONENT(sky_box_rotation)

void sky_box_rotation::describe(bv::Describe<sky_box_rotation>& d) { d.field("speed", &sky_box_rotation::speed); }

void sky_box_rotation::start() {
    skybox = &bv::render_settings(engine()).skybox;
    // Replaces any authored speed; the sign decides the direction.
    speed = random_real(-3.5f, 3.5f);
}

void sky_box_rotation::update() {
    // Absolute time, not added steps: at speed 2, 30 seconds give 60 degrees.
    if (skybox) skybox->set_float("_Rotation", static_cast<float>(time()) * speed);
}

}  // namespace game
