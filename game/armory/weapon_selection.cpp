/*
 * Runs the weapon panel: browsing, buying and handing the choice to the level. current_weapon is
 * the display being looked at, while game_data holds the selection that is carried on. Enabling
 * the panel takes the selection from game_data, and set_game_data_values() copies the weapon and
 * its three stat levels back. Coins and unlock flags live in the settings and are read afresh for
 * each purchase.
 */
#include "game/armory/weapon_selection.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/settings.h"
#include "engine/world/scene/camera.h"
#include "engine/world/ui/text.h"
#include "game/armory/guns.h"
#include "game/armory/inventory.h"
#include "game/level/scene_lookup.h"
#include "game/progression/game_data.h"
#include "game/progression/progress_keys.h"

namespace game {

// One flag shared by all instances; test_weapon_selection acts only while it is false.
bool weapon_selection::is_weapon_selection = false;

BV_DEFINE_COMPONENT(weapon_selection)

void weapon_selection::describe(bv::Describe<weapon_selection>& d) {
    d.field("total_weapons", &weapon_selection::total_weapons);
    d.field("current_weapon", &weapon_selection::current_weapon);
    d.static_field("is_weapon_selection", &weapon_selection::is_weapon_selection);
    d.field("guns", &weapon_selection::guns);
    d.field("total_coins_text", &weapon_selection::total_coins_text);
    d.field("loading_panel", &weapon_selection::loading_panel);
    d.field("not_enough_coinobj", &weapon_selection::not_enough_coinobj);
    d.field("level_sel_panel", &weapon_selection::level_sel_panel);
    d.field("store_panel", &weapon_selection::store_panel);
    d.field("weapon_prices", &weapon_selection::weapon_prices);
    // inventory::upgrade_pressed sends this name as text, so the two must be renamed together.
    d.message<&weapon_selection::show_total_coins>("show_total_coins");
    d.message<&weapon_selection::activate_weapon>("activate_weapon");
    d.message<&weapon_selection::set_game_data_values>("set_game_data_values");
    d.message<&weapon_selection::disable_all>("disable_all");
    d.message<&weapon_selection::next_weapon_btn_click>("next_weapon_btn_click");
    d.message<&weapon_selection::prev_weapon_btn_click>("prev_weapon_btn_click");
    d.message<&weapon_selection::buy_weapon>("buy_weapon");
    d.message<&weapon_selection::next_pressed>("next_pressed");
    d.message<&weapon_selection::back_pressed>("back_pressed");
    d.message<&weapon_selection::rate_us_pressed>("rate_us_pressed");
}

void weapon_selection::on_enable() {
    show_total_coins();
    // Must precede set_game_data_values(), which stores current_weapon and the stat levels of that
    // weapon; the other way round, an outdated current_weapon would overwrite the selection.
    activate_weapon();
    set_game_data_values();
}

void weapon_selection::show_total_coins() {
    set_label(total_coins_text, std::to_string(engine().settings().get_int(progress::total_coins, 0)));
}

// Entry 0 holds no display, so a list of four serves weapons 1 to 3.
bool weapon_selection::has_display(int weapon) const { return weapon >= 1 && weapon < static_cast<int>(guns.size()); }

void weapon_selection::show_gun(int weapon, bool shown) {
    if (!has_display(weapon)) return;
    bv::GameObject* display = guns[static_cast<std::size_t>(weapon)].get();
    if (!display) return;
    display->set_active(shown);
    if (!shown) return;
    // The game:: prefix is needed because the member list guns hides the class of the same name
    // here.
    if (game::guns* g = display->get_component<game::guns>()) {
        const int price = price_of(weapon);
        // A weapon without a price above 0 gets an empty label, in line with buy_weapon() refusing
        // to sell it.
        set_label(g->price_text, price > 0 ? std::to_string(price) : std::string());
    }
}

void weapon_selection::activate_weapon() {
    int w = game_data::Instance(engine()).get_ist_weapon_no();
    for (int i = 1; i < static_cast<int>(guns.size()); ++i) show_gun(i, i == w);
    // A selection with no display, such as 7 with three weapons, falls back to weapon 1. Only
    // current_weapon is corrected here; game_data follows when set_game_data_values() runs.
    if (!has_display(w)) {
        show_gun(1, true);
        bv::log_info("guns number is wrongly selected");
        w = 1;
    }
    current_weapon = w;
}

int weapon_selection::stat_level(std::string_view stat) {
    // The row knows the level's bounds and what a missing key starts at; a row may not have had
    // its first activation yet when the panel opens.
    for (inventory* row : game_object().get_components_in_children<inventory>(true))
        if (row->weapon_number == current_weapon && row->inventory_name == stat) return row->level();
    // Reached when no row covers this stat of the current weapon; the level is then unclamped, and
    // a missing key counts as 0.
    return engine().settings().get_int(progress::weapon_stat_key(current_weapon, stat), 0);
}

void weapon_selection::set_game_data_values() {
    game_data& data = game_data::Instance(engine());
    data.set_ist_weapon_no(current_weapon);
    data.ist_clip_size = stat_level("clipsize");
    data.ist_damage = stat_level("damage");
    data.zoom = stat_level("zoom");
}

void weapon_selection::disable_all() {
    for (int i = 1; i < static_cast<int>(guns.size()); ++i) show_gun(i, false);
}

void weapon_selection::next_weapon_btn_click() {
    show_gun(current_weapon, false);
    // Wraps at total_weapons: with three weapons, 3 goes to 1. Browsing changes only
    // current_weapon; the selection in game_data waits for buy_weapon() or next_pressed().
    current_weapon = current_weapon >= total_weapons ? 1 : current_weapon + 1;
    show_gun(current_weapon, true);
    click();
}

void weapon_selection::prev_weapon_btn_click() {
    show_gun(current_weapon, false);
    // The same wrap backwards: with three weapons, 1 goes to 3.
    current_weapon = current_weapon - 1 < 1 ? total_weapons : current_weapon - 1;
    show_gun(current_weapon, true);
    click();
}

// Returns 0 for a number outside the list or a negative price, and callers take 0 to mean not for
// sale.
int weapon_selection::price_of(int weapon) const {
    if (weapon < 0 || weapon >= static_cast<int>(weapon_prices.size())) return 0;
    return std::max(0, weapon_prices[static_cast<std::size_t>(weapon)]);
}

// The amount sent by the button is ignored; the charge comes from weapon_prices through
// price_of(), the same source as the label.
void weapon_selection::buy_weapon(const bv::Arg& /*coins_req*/) {
    bv::Settings& s = engine().settings();
    const int w = current_weapon;
    const std::string unlocked_key = progress::weapons_unlocked_key(std::to_string(w));
    if (s.get_int(unlocked_key, 0) != 0) {
        // Already bought: choosing it again costs nothing.
        game_data::Instance(engine()).set_ist_weapon_no(w);
        click();
        return;
    }
    const int price = price_of(w);
    if (price <= 0) {
        bv::log_error("weapon " + std::to_string(w) + " has no price above 0; it is not sold");
        click();
        return;
    }
    const int coins = s.get_int(progress::total_coins, 0);
    if (coins >= price) {
        // Written before the display is shown again, because guns::show_lock reads this flag to
        // choose the unlocked picture.
        s.set_int(unlocked_key, 1);
        game_data::Instance(engine()).set_ist_weapon_no(w);
        // Hiding every display first makes activate_weapon() enable the bought one anew, which
        // runs its on_enable() and refreshes the lock. The selection is set beforehand because
        // activate_weapon() reads it.
        disable_all();
        activate_weapon();
        // Uses the balance read before the purchase: 500 coins and a price of 500 leave 0. The
        // label is refreshed only after this write.
        s.set_int(progress::total_coins, coins - price);
        show_total_coins();
    } else {
        set_shown(not_enough_coinobj, true);
    }
    click();
}

void weapon_selection::next_pressed() {
    click();
    // The choice must be in game_data before loading starts, so that it is in place for the level
    // scene.
    set_game_data_values();
    if (bv::GameObject* panel = loading_panel.get()) {
        // The loading panel is made active first, then told which scene to load.
        panel->set_active(true);
        send_to(*panel, "start_loading", std::string(kLevelScene));
    }
    game_object().set_active(false);
    click();
}

void weapon_selection::back_pressed() {
    game_object().set_active(false);
    set_shown(level_sel_panel, true);
    click();
}

void weapon_selection::rate_us_pressed() {
    // The menu knows the game's store page and plays the click.
    if (!call_on_type(engine(), nullptr, "main_menu_1", "rate_us_btn_pressed")) click();
}

void weapon_selection::click() {
    // The click is a message to the main camera's object; without a main camera nothing is sent.
    if (bv::Camera* cam = bv::main_camera(engine())) send_to(cam->game_object(), "Click");
}

}  // namespace game
