// Adds the animation component types to the registry.
#include "engine/core/describe.h"
#include "engine/world/animation/animation.h"
#include "engine/world/animation/animator.h"

namespace bv {

void register_animation_types(TypeRegistry& registry) {
    registry.add<Animation>();
    registry.add<Animator>();
}

}  // namespace bv
