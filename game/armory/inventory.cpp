/*
 * Shows and sells the levels of one weapon stat. fill_bar() reads the saved level, draws it and
 * records in next_invent_no which level is on offer; upgrade_pressed() checks that offer against
 * the saved level before charging. weapon_selection also calls level() to copy the stat into
 * game_data.
 */
#include "game/armory/inventory.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/settings.h"
#include "engine/world/scene/camera.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/text.h"
#include "game/armory/weapon_selection.h"
#include "game/level/scene_lookup.h"
#include "game/menus/Language_Changer_Manager.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(inventory)

void inventory::describe(bv::Describe<inventory>& d) {
    d.field("inventory_name", &inventory::inventory_name);
    d.field("weapon_number", &inventory::weapon_number);
    d.field("initial_value", &inventory::initial_value);
    d.field("final_value", &inventory::final_value);
    d.field("upgrade_price_text", &inventory::upgrade_price_text);
    d.field("upgrade_btn", &inventory::upgrade_btn);
    d.field("not_enough_coinobj", &inventory::not_enough_coinobj);
    d.field("upgrade_prices", &inventory::upgrade_prices);
    d.field("bar_image", &inventory::bar_image);
    d.field("percentage", &inventory::percentage);
    d.field("weapon_name", &inventory::weapon_name);
    d.field("next_invent_no", &inventory::next_invent_no);
    d.message<&inventory::fill_bar>("fill_bar");
    d.message<&inventory::upgrade_pressed>("upgrade_pressed");
}

std::string inventory::key() const { return progress::weapon_stat_key(weapon_number, inventory_name); }

void inventory::awake() {
    // Despite its name this holds the full settings key, which upgrade_pressed() later writes to.
    weapon_name = key();
    progress::seed_int(engine().settings(), weapon_name, initial_value);
}

void inventory::on_enable() { fill_bar(); }

int inventory::top_level() const {
    int top = final_value;
    // Prices are indexed by level, so the last index caps the level: final_value 3 with three
    // entries gives a top of 2. An empty list leaves final_value as the cap.
    if (!upgrade_prices.empty()) top = std::min(top, static_cast<int>(upgrade_prices.size()) - 1);
    return std::max(0, top);
}

int inventory::level() {
    // Uses key() and not weapon_name, and falls back to initial_value, so
    // weapon_selection::stat_level gets a correct level even before this row's awake() has run.
    const int stored = engine().settings().get_int(key(), initial_value);
    return std::clamp(stored, 0, top_level());
}

void inventory::fill_bar() {
    const int lvl = level();
    // Level 3 fills 0.6 of the bar and reads "60 %"; the 20 used for the label must stay in step
    // with kFillPerLevel.
    const float fill = static_cast<float>(lvl) * kFillPerLevel;
    if (bv::Image* bar = bar_image.get()) bar->set_fill_amount(fill);
    set_label(percentage, std::to_string(lvl * 20) + " %");
    const int next = lvl + 1;
    const bool for_sale = lvl < top_level() && next < static_cast<int>(upgrade_prices.size()) &&
                          upgrade_prices[static_cast<std::size_t>(next)] > 0;
    if (for_sale) {
        set_shown(upgrade_btn, true);
        set_label(upgrade_price_text, std::to_string(upgrade_prices[static_cast<std::size_t>(next)]));
        next_invent_no = next;
        return;
    }
    if (lvl < top_level())
        bv::log_error(key() + ": level " + std::to_string(next) + " has no price above 0; it is not sold");
    set_shown(upgrade_btn, false);
    // The English word is also the lookup text for the language manager, and is shown as it is
    // when there is no manager.
    std::string done = "UPGRADED";
    if (Language_Changer_Manager* manager = Language_Changer_Manager::current()) done = manager->GetText(done);
    set_label(upgrade_price_text, done);
    // Equal to the current level means nothing is on offer: upgrade_pressed() wants level + 1 and
    // so returns.
    next_invent_no = lvl;
}

void inventory::upgrade_pressed() {
    bv::Engine& e = engine();
    if (bv::Camera* cam = bv::main_camera(e)) send_to(cam->game_object(), "Click");
    const int lvl = level();
    // Only the level after the current one is for sale, at its own price.
    if (next_invent_no != lvl + 1 || next_invent_no > top_level() ||
        next_invent_no >= static_cast<int>(upgrade_prices.size()))
        return;
    // Copied before fill_bar() below moves next_invent_no on to the following level.
    const int price = upgrade_prices[static_cast<std::size_t>(next_invent_no)];
    if (price <= 0) return;
    bv::Settings& s = e.settings();
    const int coins = s.get_int(progress::total_coins, 0);
    // Having exactly the price is enough; with less, nothing is saved and only the notice appears.
    if (coins < price) {
        set_shown(not_enough_coinobj, true);
        return;
    }
    {
        // The upgrade and its price are saved together.
        const bv::SettingsBatch purchase = s.batch();
        // Must come before fill_bar(), which reads the level back from the settings to draw the
        // bar and set the next offer.
        s.set_int(weapon_name, next_invent_no);
        fill_bar();
        s.set_int(progress::total_coins, coins - price);
    }
    bv::GameObject* root = game_object().root();
    bv::GameObject* panel = root ? root->find_child("Weapon_Selection") : nullptr;
    // The menu names its panel "WeaponSelection"; the row then tells the panel that holds it.
    if (!panel)
        if (weapon_selection* holder = game_object().get_component_in_parent<weapon_selection>())
            panel = &holder->game_object();
    // Sent after the new balance is written, because the panel reads total_coins again to refresh
    // its label.
    if (panel) send_to(*panel, "show_total_coins");
}

}  // namespace game
