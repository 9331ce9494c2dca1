// Adds the scene component types to the registry.
#include "engine/core/describe.h"
#include "engine/world/scene/camera.h"
#include "engine/world/scene/light.h"
#include "engine/world/scene/mesh_renderer.h"
#include "engine/world/scene/particle_effect.h"

namespace bv {

void register_scene_types(TypeRegistry& registry) {
    registry.add<Camera>();
    registry.add<Light>();
    registry.add<MeshRenderer>();
    registry.add<ParticleEffect>();
}

}  // namespace bv
