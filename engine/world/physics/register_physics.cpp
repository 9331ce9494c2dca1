// Adds the physics component types to the registry.
#include "engine/core/describe.h"
#include "engine/world/physics/collider.h"
#include "engine/world/physics/rigid_body.h"

namespace bv {

void register_physics_types(TypeRegistry& registry) {
    registry.add<BoxCollider>();
    registry.add<SphereCollider>();
    registry.add<CapsuleCollider>();
    registry.add<MeshCollider>();
    registry.add<RigidBody>();
}

}  // namespace bv
