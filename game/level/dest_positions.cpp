/*
 * Registers the component and exposes its destination list under "dest_pos".
 */
#include "game/level/dest_positions.h"

namespace game {

BV_DEFINE_COMPONENT(dest_positions)

void dest_positions::describe(bv::Describe<dest_positions>& d) { d.field("dest_pos", &dest_positions::dest_pos); }

}  // namespace game
