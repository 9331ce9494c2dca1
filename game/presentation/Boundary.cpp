/*
 * Registers the component and describes its two corners by name.
 */
#include "game/presentation/Boundary.h"

namespace game {

BV_DEFINE_COMPONENT(Boundary)

void Boundary::describe(bv::Describe<Boundary>& d) {
    d.field("min", &Boundary::min);
    d.field("max", &Boundary::max);
}

}  // namespace game
