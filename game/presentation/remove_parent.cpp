/*
 * Clears the parent on start; the true argument keeps the world placement.
 */
#include "game/presentation/remove_parent.h"

#include "engine/core/game_object.h"

namespace game {

BV_DEFINE_COMPONENT(remove_parent)

void remove_parent::describe(bv::Describe<remove_parent>&) {}

void remove_parent::start() { game_object().set_parent(nullptr, true); }

}  // namespace game
