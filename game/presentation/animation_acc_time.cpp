/*
 * Sets the speed of one named animation to 0.3 in start, and does nothing more if the object has
 * no Animation component.
 */
#include "game/presentation/animation_acc_time.h"

#include "engine/core/game_object.h"

namespace game {

BV_DEFINE_COMPONENT(animation_acc_time)

void animation_acc_time::describe(bv::Describe<animation_acc_time>& d) {
    d.field("anim_com", &animation_acc_time::anim_com);
    d.field("animation_name", &animation_acc_time::animation_name);
}

void animation_acc_time::start() {
    anim_com = bv::Ref<bv::Animation>(get_component<bv::Animation>());
    if (anim_com) anim_com->set_speed(animation_name, 0.3f);
}

}  // namespace game
