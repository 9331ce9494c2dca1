#include "game/weapon/golden_effect_controller.h"

namespace game {

bool golden_effect_controller::is_golden_bullet = false;

BV_DEFINE_COMPONENT(golden_effect_controller)

void golden_effect_controller::describe(bv::Describe<golden_effect_controller>& d) {
    d.static_field("is_golden_bullet", &golden_effect_controller::is_golden_bullet);
}

}  // namespace game
