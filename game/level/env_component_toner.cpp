#include "game/level/env_component_toner.h"

#include "engine/core/engine.h"
#include "engine/world/physics/collider.h"
#include "engine/world/scene/mesh_renderer.h"

namespace game {

BV_DEFINE_COMPONENT(env_component_toner)

void env_component_toner::describe(bv::Describe<env_component_toner>& d) {}

void env_component_toner::start() {
    bv::Engine& e = engine();
    for (bv::MeshRenderer* mesh : e.find_objects_of_type<bv::MeshRenderer>()) {
        mesh->cast_shadows = false;
        mesh->receive_shadows = false;
        if (bv::MeshCollider* collider = mesh->get_component<bv::MeshCollider>()) e.destroy(*collider);
    }
    // Destroys land at the end of the frame; a collider already handed over is skipped by the engine.
    for (bv::MeshCollider* collider : e.find_objects_of_type<bv::MeshCollider>()) e.destroy(*collider);
}

}  // namespace game
