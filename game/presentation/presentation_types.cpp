#include "engine/core/describe.h"
#include "game/game_types.h"
#include "game/presentation/diable_after.h"
#include "game/presentation/rotate.h"

namespace game {

// Small behaviours the content attaches to panels, icons and props.
void register_presentation_types(bv::TypeRegistry& registry) {
    registry.add<rotate>();
    registry.add<diable_after>();
}

}  // namespace game
