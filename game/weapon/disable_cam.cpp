/*
 * Sets the object in `camera` inactive or active on message. Repeating a message changes nothing
 * further, and an empty reference makes both do nothing.
 */
#include "game/weapon/disable_cam.h"

namespace game {

BV_DEFINE_COMPONENT(disable_cam)

void disable_cam::describe(bv::Describe<disable_cam>& d) {
    d.field("camera", &disable_cam::camera);
    d.message<&disable_cam::disable_the_cam>("disable_the_cam");
    d.message<&disable_cam::enable_the_cam>("enable_the_cam");
}

void disable_cam::disable_the_cam() {
    if (bv::GameObject* cam = camera.get()) cam->set_active(false);
}

void disable_cam::enable_the_cam() {
    if (bv::GameObject* cam = camera.get()) cam->set_active(true);
}

}  // namespace game
