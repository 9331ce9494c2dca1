/*
 * Polls the object's animation on each update and, once more than 99 percent of it has played,
 * detaches the object from its parent. Setting `once` afterwards makes every later update return
 * immediately.
 */
#include "game/weapon/simple_bullet_remove_parent.h"

#include "engine/core/game_object.h"
#include "engine/world/animation/animation.h"

namespace game {

BV_DEFINE_COMPONENT(simple_bullet_remove_parent)

void simple_bullet_remove_parent::describe(bv::Describe<simple_bullet_remove_parent>& d) {
    d.field("anim_name", &simple_bullet_remove_parent::anim_name);
    d.field("once", &simple_bullet_remove_parent::once);
}

void simple_bullet_remove_parent::update() {
    if (once) return;
    const bv::Animation* anim = get_component<bv::Animation>();
    if (!anim || !(anim->normalized_time(anim_name) > 0.99f)) return;
    game_object().set_parent(nullptr, true);
    once = true;
}

}  // namespace game
