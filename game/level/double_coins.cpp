/*
 * Registers the marker component with an empty field description.
 */
#include "game/level/double_coins.h"

namespace game {

BV_DEFINE_COMPONENT(double_coins)

void double_coins::describe(bv::Describe<double_coins>& d) {}

}  // namespace game
