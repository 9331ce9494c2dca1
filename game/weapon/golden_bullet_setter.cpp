/*
 * A static member keeps its value when a scene's objects go, so it needs this explicit reset.
 */
#include "game/weapon/golden_bullet_setter.h"

#include "game/weapon/golden_effect_controller.h"

namespace game {

BV_DEFINE_COMPONENT(golden_bullet_setter)

void golden_bullet_setter::describe(bv::Describe<golden_bullet_setter>&) {}

void golden_bullet_setter::start() { golden_effect_controller::is_golden_bullet = false; }

}  // namespace game
