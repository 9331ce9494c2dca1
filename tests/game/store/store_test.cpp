// The two older store components are never opened: created, they seed the store's keys that are
// still missing and change nothing else.
#include "game/store/store.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/settings.h"

namespace game {
namespace {

TEST(store, OlderStoreComponentsOnlySeedMissingKeys) {
    bv::Engine engine;
    bv::Settings& s = engine.settings();
    s.set_int("total_coins", 70);
    s.set_int("air_strike_count", 0);
    bv::GameObject& old_store = engine.create_object("OldStore");
    old_store.add_component<store>();
    EXPECT_EQ(s.get_int("total_coins"), 70);
    EXPECT_EQ(s.get_int("air_strike_count"), 0);
    EXPECT_EQ(s.get_int("medic_pack_count", -7), 0);
    EXPECT_EQ(s.get_int("armour_selected"), -1);
    EXPECT_EQ(s.get_int("armour_equipped", -7), 0);
    EXPECT_EQ(s.get_int("rate_us_pressed", -7), 0);

    bv::Engine other;
    other.create_object("OldStore1").add_component<store1>();
    EXPECT_EQ(other.settings().get_int("medic_pack_count"), 1);
    EXPECT_EQ(other.settings().get_int("air_strike_count"), 1);
    EXPECT_EQ(other.settings().get_int("total_coins", -7), 0);
}

}  // namespace
}  // namespace game
