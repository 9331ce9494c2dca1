#include "game/weapon/change_texture_weapon.h"

#include "engine/core/game_object.h"
#include "engine/world/scene/mesh_renderer.h"
#include "game/progression/game_data.h"

namespace game {

BV_DEFINE_COMPONENT(change_texture_weapon)

void change_texture_weapon::describe(bv::Describe<change_texture_weapon>& d) {
    d.field("is_bow", &change_texture_weapon::is_bow);
    d.field("weapon_tex", &change_texture_weapon::weapon_tex);
    d.message<&change_texture_weapon::change_texture>("change_texture");
}

void change_texture_weapon::awake() { change_texture(); }

void change_texture_weapon::start() { change_texture(); }

void change_texture_weapon::change_texture() {
    if (game_data::Instance(engine()).get_ist_weapon_no() != kSkinnedWeapon || !weapon_tex) return;
    // The engine draws skinned and plain models with the same renderer; a skinned model keeps it
    // on a child of the weapon object, a plain one on the object itself.
    bv::MeshRenderer* renderer =
        is_bow ? game_object().get_component_in_children<bv::MeshRenderer>(true) : get_component<bv::MeshRenderer>();
    if (renderer) renderer->set_texture(weapon_tex.name);
}

}  // namespace game
