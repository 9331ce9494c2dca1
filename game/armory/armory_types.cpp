#include "engine/core/describe.h"
#include "game/armory/clip_size_controller.h"
#include "game/armory/guns.h"
#include "game/armory/inventory.h"
#include "game/armory/test_weapon_selection.h"
#include "game/armory/weapon_selection.h"
#include "game/game_types.h"

namespace game {

// The weapon panel: weapon displays, upgrade rows, clip-size pips and the panel's diagnostic.
void register_armory_types(bv::TypeRegistry& registry) {
    registry.add<weapon_selection>();
    registry.add<guns>();
    registry.add<inventory>();
    registry.add<clip_size_controller>();
    registry.add<test_weapon_selection>();
}

}  // namespace game
