#include "game/game_types.h"

#include "engine/core/describe.h"
#include "game/progression/game_data.h"
#include "game/weapon/guided_golden_shot.h"

namespace game {

// The rifle, its aim and the shared weapon data.
void register_rifle_types(bv::TypeRegistry& registry) {
    registry.add<game_data>();
    registry.add<guided_golden_shot>();
}

}  // namespace game
