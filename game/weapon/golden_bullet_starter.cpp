/*
 * Turns the first frame of the bullet into the start of its flight, handing over by messages to
 * the components on the same object.
 */
#include "game/weapon/golden_bullet_starter.h"

#include "engine/core/engine.h"

namespace game {

BV_DEFINE_COMPONENT(golden_bullet_starter)

void golden_bullet_starter::describe(bv::Describe<golden_bullet_starter>& d) {
    d.field("barrel_obj", &golden_bullet_starter::barrel_obj);
    d.field("start", &golden_bullet_starter::start_point);
    d.field("end", &golden_bullet_starter::end_point);
    d.field("speed", &golden_bullet_starter::speed);
    d.field("reached", &golden_bullet_starter::reached);
}

void golden_bullet_starter::start() {
    bv::GameObject* barrel = barrel_obj.get();
    // Detached before "start_moving" so that the barrel does not travel along with the bullet.
    if (barrel) barrel->set_parent(nullptr, true);
    reached = true;
    send_to(game_object(), "start_moving");
    // The reference is optional: without a barrel the flight starts all the same.
    if (barrel) engine().destroy(*barrel, 0.5f);
    send_to(game_object(), "play_moving_sound");
}

}  // namespace game
