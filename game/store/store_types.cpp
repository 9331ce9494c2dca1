#include "engine/core/describe.h"
#include "game/game_types.h"
#include "game/store/nec_selection.h"
#include "game/store/purchase_meta.h"
#include "game/store/show_values.h"
#include "game/store/store.h"
#include "game/store/store_selection.h"

namespace game {

// The store, its coin-pack panel, the price tags and the counters of coins, stars and consumables.
void register_store_types(bv::TypeRegistry& registry) {
    registry.add<store_selection>();
    registry.add<nec_selection>();
    registry.add<purchase_meta>();
    registry.add<show_values>();
    registry.add<store>();
    registry.add<store1>();
}

}  // namespace game
