/*
 * Adds the components behind mission locks, level locks, stars, button numbers and list scrolling
 * to the registry passed in, one add call for each type.
 */
#include "engine/core/describe.h"
#include "game/game_types.h"
#include "game/selection/GiveLevelNo.h"
#include "game/selection/LevelSelectionScroll.h"
#include "game/selection/level_selection_locking.h"
#include "game/selection/mission_sel_locking.h"
#include "game/selection/star_activator.h"

namespace game {

// The mission and level panels of the menu.
void register_selection_types(bv::TypeRegistry& registry) {
    registry.add<mission_sel_locking>();
    registry.add<level_selection_locking>();
    registry.add<star_activator>();
    registry.add<GiveLevelNo>();
    registry.add<LevelSelectionScroll>();
}

}  // namespace game
