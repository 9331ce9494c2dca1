/*
 * Logs what the weapon panel handed over in game_data, then offers three named operations for
 * moving between the panel and the test scenes. Each operation first tests the shared flag
 * weapon_selection::is_weapon_selection and does nothing while it is set.
 */
#include "game/armory/test_weapon_selection.h"

#include <string>

#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/armory/weapon_selection.h"
#include "game/level/scene_lookup.h"
#include "game/progression/game_data.h"

namespace game {

BV_DEFINE_COMPONENT(test_weapon_selection)

void test_weapon_selection::describe(bv::Describe<test_weapon_selection>& d) {
    d.field("weapon_sel_menu", &test_weapon_selection::weapon_sel_menu);
    d.message<&test_weapon_selection::select_weapon_selection>("select_weapon_selection");
    d.message<&test_weapon_selection::load_prev_scene>("load_prev_scene");
    d.message<&test_weapon_selection::next_scene>("next_scene");
}

// Prints the copies held in game_data, not the saved settings, so it shows what
// weapon_selection::set_game_data_values last stored there unless something else has changed them
// since.
void test_weapon_selection::start() {
    game_data& data = game_data::Instance(engine());
    bv::log_info("Weapon no = " + std::to_string(data.get_ist_weapon_no()));
    bv::log_info("clip size = " + std::to_string(data.ist_clip_size));
    bv::log_info("damage = " + std::to_string(data.ist_damage));
    bv::log_info("zoom = " + std::to_string(data.zoom));
}

void test_weapon_selection::select_weapon_selection() {
    // Shows the menu inside the current scene, whereas the two operations below load a scene by
    // name.
    if (!weapon_selection::is_weapon_selection) set_shown(weapon_sel_menu, true);
}

void test_weapon_selection::load_prev_scene() {
    if (!weapon_selection::is_weapon_selection) bv::SceneManager::of(engine()).load_scene("weapon_selection");
}

void test_weapon_selection::next_scene() {
    if (!weapon_selection::is_weapon_selection) bv::SceneManager::of(engine()).load_scene("test_weapon_selection");
}

}  // namespace game
