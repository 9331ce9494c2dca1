// Adds the animation component types to the registry.
#include "engine/core/describe.h"

namespace bv {

void register_animation_types(TypeRegistry& registry) {}

}  // namespace bv
