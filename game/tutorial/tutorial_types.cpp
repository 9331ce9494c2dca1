#include "engine/core/describe.h"
#include "game/game_types.h"
#include "game/tutorial/check_for_shoot_tut.h"
#include "game/tutorial/hint_mover.h"
#include "game/tutorial/ingame_tutorial.h"
#include "game/tutorial/tut_manager.h"

namespace game {

// The guided first shot and the enemy hints of the first levels.
void register_tutorial_types(bv::TypeRegistry& registry) {
    registry.add<ingame_tutorial>();
    registry.add<check_for_shoot_tut>();
    registry.add<tut_manager>();
    registry.add<hint_mover>();
}

}  // namespace game
