/*
 * Seeds the store's settings when either component awakes. Both share seed_store_keys() and differ
 * only in the consumable count they pass.
 */
#include "game/store/store.h"

#include "engine/core/engine.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(store)
BV_DEFINE_COMPONENT(store1)

namespace {

// The one consumables number goes to the air strikes and the medic packs alike: `store` passes 0
// for both and `store1` passes 1. Coins start at 0 for either, and the remaining keys take their
// values from progress::fresh.
void seed_store_keys(bv::Settings& s, int consumables) {
    progress::seed_int(s, progress::total_coins, 0);
    progress::seed_int(s, progress::air_strike_count, consumables);
    progress::seed_int(s, progress::medic_pack_count, consumables);
    progress::seed_int(s, progress::armour_selected, progress::fresh::armour_selected);
    progress::seed_int(s, progress::armour_equipped, progress::fresh::armour_equipped);
    progress::seed_int(s, progress::rate_us_pressed, progress::fresh::rate_us_pressed);
}

}  // namespace

void store::describe(bv::Describe<store>& d) {}
void store::awake() { seed_store_keys(engine().settings(), kSeedConsumables); }

void store1::describe(bv::Describe<store1>& d) {}
void store1::awake() { seed_store_keys(engine().settings(), kSeedConsumables); }

}  // namespace game
