// The panel's diagnostic: its first frame logs the weapon data the level would get, and its
// buttons do nothing while the weapon panel says it is in charge.
#include "game/armory/test_weapon_selection.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "game/armory/weapon_selection.h"
#include "game/progression/game_data.h"

namespace game {
namespace {

TEST(test_weapon_selection, FirstFrameLogsTheCarriedWeaponAndButtonsShowTheMenu) {
    bv::reset_process_statics();
    bv::LogCapture logs;
    bv::Engine engine;
    engine.settings().set_int("weapon_sel_1", 2);
    game_data& data = game_data::Instance(engine);
    data.ist_clip_size = 3;
    data.zoom = 4;
    bv::GameObject& menu = engine.create_object("WeaponMenu");
    menu.set_active(false);
    test_weapon_selection& probe = engine.create_object("Probe").add_component<test_weapon_selection>();
    probe.weapon_sel_menu = &menu;
    engine.step(1.0 / 60.0);
    for (const char* line : {"Weapon no = 2", "clip size = 3", "damage = 1", "zoom = 4"})
        EXPECT_TRUE(logs.contains(line)) << line;

    weapon_selection::is_weapon_selection = true;
    probe.select_weapon_selection();
    EXPECT_FALSE(menu.active_self());
    weapon_selection::is_weapon_selection = false;
    probe.select_weapon_selection();
    EXPECT_TRUE(menu.active_self());
    bv::reset_process_statics();
}

}  // namespace
}  // namespace game
