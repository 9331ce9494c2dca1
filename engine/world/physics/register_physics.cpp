// Adds the physics component types to the registry.
#include "engine/core/describe.h"

namespace bv {

void register_physics_types(TypeRegistry& registry) {}

}  // namespace bv
