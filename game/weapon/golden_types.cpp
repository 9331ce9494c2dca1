#include "game/game_types.h"

#include "engine/core/describe.h"
#include "game/weapon/golden_effect_controller.h"

namespace game {

// The golden bullet, the steady-aim timer, the rifle's visuals and the in-level consumables.
void register_golden_types(bv::TypeRegistry& registry) {
    registry.add<golden_effect_controller>();
}

}  // namespace game
