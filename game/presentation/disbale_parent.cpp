/*
 * Detaches the object from its parent on start, keeping its place in the world.
 */
#include "game/presentation/disbale_parent.h"

#include "engine/core/game_object.h"

namespace game {

BV_DEFINE_COMPONENT(disbale_parent)

void disbale_parent::describe(bv::Describe<disbale_parent>&) {}

void disbale_parent::start() { game_object().set_parent(nullptr, true); }

}  // namespace game
