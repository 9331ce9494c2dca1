/*
 * Registers the shared shot settings under their field names and, in the same step, the class's
 * single instance.
 */
#include "game/weapon/bullet_manager.h"

namespace game {

BV_DEFINE_COMPONENT(bullet_manager)

void bullet_manager::describe(bv::Describe<bullet_manager>& d) {
    d.field("is_sound_on", &bullet_manager::is_sound_on);
    d.field("bullet_damage_capacity", &bullet_manager::bullet_damage_capacity);
    d.field("enemy_tag", &bullet_manager::enemy_tag);
    register_instance_static();
}

}  // namespace game
