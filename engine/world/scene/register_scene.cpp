// Adds the scene component types to the registry.
#include "engine/core/describe.h"

namespace bv {

void register_scene_types(TypeRegistry& registry) {}

}  // namespace bv
