/*
 * Seeds the saved item counts, copies them into fields and spends them on request, writing each
 * new count back to the settings. Seeding happens in awake because start already reads the counts.
 * From then on the fields are the working copy: a count that other code changes in the settings is
 * seen here only after calculate_variable_values runs, and spending an item before that writes the
 * old field value minus one over it.
 */
#include "game/level/store_item_controller.h"

#include "engine/core/engine.h"
#include "game/level/InGameGUI.h"
#include "game/progression/progress_keys.h"
#include "game/weapon/guided_golden_shot.h"

namespace game {

BV_DEFINE_COMPONENT(store_item_controller)

void store_item_controller::describe(bv::Describe<store_item_controller>& d) {
    d.field("player", &store_item_controller::player);
    d.field("gui_script", &store_item_controller::gui_script);
    d.field("air_strike_count", &store_item_controller::air_strike_count);
    d.field("can_bombar", &store_item_controller::can_bombar);
    d.field("medic_pack_count", &store_item_controller::medic_pack_count);
    d.field("shield_count", &store_item_controller::shield_count);
    d.field("jet", &store_item_controller::jet);
    d.message<&store_item_controller::set_player_prefs>("set_player_prefs");
    d.message<&store_item_controller::calculate_variable_values>("calculate_variable_values");
    d.message<&store_item_controller::set_gui_values>("set_gui_values");
    d.message<&store_item_controller::bombard_enemies>("bombard_enemies");
    d.message<&store_item_controller::consume_air_strike>("consume_air_strike");
    d.message<&store_item_controller::use_medic_kit>("use_medic_kit");
}

void store_item_controller::awake() { set_player_prefs(); }

void store_item_controller::set_player_prefs() {
    bv::Settings& s = engine().settings();
    // Has to be a named local: a temporary would end at the semicolon, before the first seed is
    // written.
    const bv::SettingsBatch seeds = s.batch();
    progress::seed_int(s, progress::air_strike_count, kSeedAirStrikes);
    progress::seed_int(s, progress::medic_pack_count, kSeedMedicPacks);
    progress::seed_int(s, progress::shield_count, kSeedShields);
}

void store_item_controller::start() {
    bv::Engine& e = engine();
    calculate_variable_values();
    if (bv::GameObject* hud = e.find_with_tag("ingamegui")) gui_script = hud->get_component<InGameGUI>();
    // calculate_variable_values ran before the HUD was looked up, so this push is the one that
    // reaches a HUD found just now.
    set_gui_values();
    can_bombar = true;
    if (bv::GameObject* p = e.find_with_tag("Player")) player = p;
}

void store_item_controller::calculate_variable_values() {
    const bv::Settings& s = engine().settings();
    air_strike_count = s.get_int(progress::air_strike_count, 0);
    medic_pack_count = s.get_int(progress::medic_pack_count, 0);
    shield_count = s.get_int(progress::shield_count, 0);
    if (gui_script) set_gui_values();
}

void store_item_controller::set_gui_values() {
    if (InGameGUI* gui = gui_script.get()) gui->set_items_gui_values(air_strike_count, medic_pack_count, shield_count);
}

void store_item_controller::bombard_enemies() {
    // Tested before the shot is looked up, so an empty stock fires nothing.
    if (air_strike_count <= 0) return;
    // The strike is used up whether or not the guided shot finds a target.
    if (guided_golden_shot* shot = engine().find_object_of_type<guided_golden_shot>())
        engine().call(*shot, "play_golden_shot", {}, &game_object());
    consume_air_strike();
}

// Can also arrive as a message of its own, so it guards the count itself: 1 becomes 0 and is
// saved, while at 0 nothing is written and the HUD is merely refreshed.
void store_item_controller::consume_air_strike() {
    if (air_strike_count > 0) {
        --air_strike_count;
        engine().settings().set_int(progress::air_strike_count, air_strike_count);
    }
    set_gui_values();
}

void store_item_controller::use_medic_kit() {
    bv::GameObject* p = player.get();
    // Without a player the kit is kept: nothing is sent and the count stays.
    if (!p || medic_pack_count <= 0) return;
    send_to(*p, "use_medic_kit");
    --medic_pack_count;
    engine().settings().set_int(progress::medic_pack_count, medic_pack_count);
    set_gui_values();
}

}  // namespace game
