/*
 * Sells items for coins, switches the store's tabs and holds a level's time still while the panel
 * is up. A buy handler passes its button and kind of goods to buy(), which writes the settings and
 * then calls get_count_of_items() to reload the total_ fields and the counters; those fields are
 * copies for display, not what a purchase is judged by. is_game_play, found by the "Player" tag,
 * decides whether time freezes and which panel follows on leaving. Leaving only deactivates the
 * object, and on_disable() then gives the time scale back.
 */
#include "game/store/store_selection.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/saturate.h"
#include "engine/services/settings.h"
#include "engine/world/scene/camera.h"
#include "game/level/GameManager.h"
#include "engine/world/ui/text.h"
#include "game/level/scene_lookup.h"
#include "game/level/store_item_controller.h"
#include "game/progression/progress_keys.h"
#include "game/store/purchase_meta.h"
#include "game/store/show_values.h"

namespace game {

BV_DEFINE_COMPONENT(store_selection)

void store_selection::describe(bv::Describe<store_selection>& d) {
    d.field("weapon_sel_panel", &store_selection::weapon_sel_panel);
    d.field("nec_panel", &store_selection::nec_panel);
    d.field("loading_panel", &store_selection::loading_panel);
    d.field("main_menu_panel", &store_selection::main_menu_panel);
    d.field("adv_panel", &store_selection::adv_panel);
    d.field("total_coins_label", &store_selection::total_coins_label);
    d.field("is_game_play", &store_selection::is_game_play);
    d.field("total_coins", &store_selection::total_coins);
    d.field("total_medi_pack", &store_selection::total_medi_pack);
    d.field("total_air_strike_pack", &store_selection::total_air_strike_pack);
    d.field("btn_Active", &store_selection::btn_Active);
    d.field("panels_Active", &store_selection::panels_Active);
    d.field("_buy_btn_Active", &store_selection::_buy_btn_Active);
    d.field("items_btn_Active", &store_selection::items_btn_Active);
    d.field("prev_panel", &store_selection::prev_panel);
    d.message<&store_selection::set_prev_panel>("set_prev_panel");
    d.message<&store_selection::buy_medic_pack>("buy_medic_pack");
    d.message<&store_selection::buy_air_strike_pack>("buy_air_strike_pack");
    d.message<&store_selection::buy_armour_pack>("buy_armour_pack");
    d.message<&store_selection::panel_actives_btns>("panel_actives_btns");
    d.message<&store_selection::Buy_btn_active_call>("Buy_btn_active_call");
    d.message<&store_selection::play_btn_pressed>("play_btn_pressed");
    d.message<&store_selection::back_pressed>("back_pressed");
    d.message<&store_selection::get_count_of_items>("get_count_of_items");
    d.message<&store_selection::set_player_prefs>("set_player_prefs");
}

namespace {

// Hiding the whole list first leaves at most one entry visible, and an object listed twice still
// ends up shown if its index is chosen. An index such as -1 clears the list.
void show_only(const std::vector<bv::Ref<bv::GameObject>>& list, int n) {
    for (const bv::Ref<bv::GameObject>& o : list) set_shown(o, false);
    // An index the panel has no entry for shows nothing of that list.
    if (n >= 0 && n < static_cast<int>(list.size())) set_shown(list[static_cast<std::size_t>(n)], true);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Showing and hiding

void store_selection::start() {
    show_only(btn_Active, 0);
    show_only(panels_Active, 0);
    show_only(_buy_btn_Active, 0);
    show_only(items_btn_Active, 0);
    set_player_prefs();
    // Unlike on_enable(), this overwrites the flag, so an authored true does not last in a scene
    // without a player. Time already frozen because of it is still given back, since
    // restore_time() looks at froze_time_ and not at this flag.
    is_game_play = engine().find_with_tag("Player") != nullptr;
    get_count_of_items();
    // Does nothing if on_enable() has already frozen the time.
    freeze_time();
}

void store_selection::on_enable() {
    // The first showing comes before the first frame: the level is recognised here already, so
    // not one frame of play runs behind the store.
    if (!is_game_play) is_game_play = engine().find_with_tag("Player") != nullptr;
    freeze_time();
    get_count_of_items();
}

// The one place where time resumes. The leaving methods rely on it, and it also covers the panel
// being hidden by other code.
void store_selection::on_disable() { restore_time(); }

void store_selection::freeze_time() {
    // start() and on_enable() both come here on the first showing. Without the froze_time_ check
    // the second call would save the 0 set by the first, and closing the store would leave the
    // level stopped. Opened at a scale of 0.3, the store saves 0.3 once and returns it.
    if (!is_game_play || froze_time_) return;
    // Opened under the pause panel, after the level ended or during a slow-motion shot, the
    // store gives back that scale, not a running game.
    time_scale_before_ = bv::Engine::time_scale();
    froze_time_ = true;
    bv::Engine::set_time_scale(0.0f);
}

void store_selection::restore_time() {
    // Without this check, closing the store in the menu would set a scale that was never saved.
    if (!froze_time_) return;
    froze_time_ = false;
    bv::Engine::set_time_scale(time_scale_before_);
}

void store_selection::set_prev_panel(bv::GameObject* obj) { prev_panel = obj; }

void store_selection::get_count_of_items() {
    bv::Engine& e = engine();
    const bv::Settings& s = e.settings();
    total_coins = s.get_int(progress::total_coins, 0);
    total_medi_pack = s.get_int(progress::medic_pack_count, 0);
    total_air_strike_pack = s.get_int(progress::air_strike_count, 0);
    // The counters are refreshed before the early return because the menu needs them too; only the
    // consumable controller belongs to a level.
    show_values::refresh_all(e);
    if (!is_game_play) return;
    // A missing object or component just skips the reload; the settings already hold the new
    // counts for a later read.
    if (bv::GameObject* o = e.find_with_tag("store_item_controller"))
        if (store_item_controller* items = o->get_component<store_item_controller>())
            items->calculate_variable_values();
}

void store_selection::set_player_prefs() {
    bv::Settings& s = engine().settings();
    progress::seed_int(s, progress::total_coins, 0);
    progress::seed_int(s, progress::air_strike_count, 0);
    progress::seed_int(s, progress::medic_pack_count, 0);
    progress::seed_int(s, progress::armour_selected, progress::fresh::armour_selected);
    progress::seed_int(s, progress::armour_equipped, progress::fresh::armour_equipped);
    progress::seed_int(s, progress::rate_us_pressed, progress::fresh::rate_us_pressed);
}

// ---------------------------------------------------------------------------------------------
// Buying

void store_selection::buy_medic_pack(bv::GameObject* obj_clicked) { buy(obj_clicked, Goods::medic_pack); }
void store_selection::buy_air_strike_pack(bv::GameObject* obj_clicked) { buy(obj_clicked, Goods::air_strike_pack); }
void store_selection::buy_armour_pack(bv::GameObject* obj_clicked) { buy(obj_clicked, Goods::armour); }

// Each refusal returns before the first write, so a failed purchase changes no setting. With 500
// coins, 1 medic pack, a price of 200 and a pack size of 3, a sale leaves 300 coins and 4 medic
// packs.
void store_selection::buy(bv::GameObject* button, Goods goods) {
    const purchase_meta* meta = button ? button->get_component<purchase_meta>() : nullptr;
    if (!meta) {
        bv::log_warning("store: the pressed button carries no purchase_meta; nothing is sold");
        return;
    }
    // A price of 0 or less would give the goods away or add coins: such an item is not sold.
    if (!meta->sellable()) {
        bv::log_warning("store: " + button->name() + " has price " + std::to_string(meta->price) + " for " +
                        std::to_string(meta->number_of_items) + " items; nothing is sold");
        return;
    }
    bv::Settings& s = engine().settings();
    const int coins = s.get_int(progress::total_coins, 0);
    // Coins equal to the price are enough: 200 coins at a price of 200 leave 0. This check,
    // together with a price above 0, keeps the subtraction below from going negative.
    if (coins < meta->price) {
        set_shown(nec_panel, true);
        // The store names itself as the previous panel and stays active underneath, so a frozen
        // level remains frozen while the coin packs are shown.
        if (bv::GameObject* nec = nec_panel.get()) send_to(*nec, "set_prev_panel", &game_object());
        return;
    }
    // The price and the goods are saved together.
    const bv::SettingsBatch purchase = s.batch();
    // `purchase` lives until buy() returns, so this write and the one for the goods fall within
    // the same batch. A write moved above its declaration would lose that.
    s.set_int(progress::total_coins, coins - meta->price);
    // The counts are read now, not from the copy of the last refresh: a reward paid since the
    // store was shown stays.
    switch (goods) {
        case Goods::medic_pack:
            // The saturating add keeps a count near the largest int from overflowing into a
            // negative one.
            s.set_int(progress::medic_pack_count,
                      bv::saturating_add(s.get_int(progress::medic_pack_count, 0), meta->number_of_items));
            break;
        case Goods::air_strike_pack:
            s.set_int(progress::air_strike_count,
                      bv::saturating_add(s.get_int(progress::air_strike_count, 0), meta->number_of_items));
            break;
        case Goods::armour:
            // Armour is a state and not a count, so number_of_items matters only to the sellable()
            // check above.
            s.set_int(progress::armour_selected, 0);
            s.set_int(progress::armour_equipped, 1);
            break;
    }
    // Runs after the writes so that the fields, the counters and a level's consumable controller
    // pick up the new values.
    get_count_of_items();
}

// ---------------------------------------------------------------------------------------------
// Tabs and items

void store_selection::panel_actives_btns(int n) {
    // One index drives all four lists, so entry n of each must belong to tab n.
    show_only(btn_Active, n);
    show_only(panels_Active, n);
    show_only(_buy_btn_Active, n);
    show_only(items_btn_Active, n);
    // Tab 2 shows two item entries, 2 and 4. This has to follow show_only(), which has just hidden
    // entry 4; the size check covers a panel with fewer entries.
    if (n == 2 && items_btn_Active.size() > 4) set_shown(items_btn_Active[4], true);
}

// Changes the item within the open tab: the tab buttons and panels stay as they are. Entry 4 gets
// no special treatment here, so an index of 2 shows entry 2 alone.
void store_selection::Buy_btn_active_call(int n) {
    show_only(_buy_btn_Active, n);
    show_only(items_btn_Active, n);
}

// ---------------------------------------------------------------------------------------------
// Leaving

void store_selection::click() {
    if (bv::Camera* cam = bv::main_camera(engine())) send_to(cam->game_object(), "Click");
}

void store_selection::play_btn_pressed() {
    bv::Engine& e = engine();
    if (is_game_play) {
        const bv::GameObject* hud = e.find_with_tag("ingamegui");
        GameManager* manager = hud ? hud->get_component<GameManager>() : nullptr;
        // Without the HUD object or its GameManager the level counts as still running, and the
        // player goes back to the previous panel.
        if (manager && manager->is_game_ended()) {
            // Deactivating the store first lets on_disable() restore the time scale before the
            // loading panel is started.
            game_object().set_active(false);
            if (bv::GameObject* loading = loading_panel.get()) {
                loading->set_active(true);
                send_to(*loading, "start_loading_loaded");
            }
        } else {
            set_shown(prev_panel, true);
            game_object().set_active(false);
        }
        return;
    }
    // From the menu the store closes and clicks even when no loading panel is set; only the
    // loading is left out.
    if (bv::GameObject* loading = loading_panel.get()) {
        loading->set_active(true);
        send_to(*loading, "start_loading", std::string("1"));
    }
    game_object().set_active(false);
    click();
}

void store_selection::back_pressed() {
    if (is_game_play) {
        // Inside a level this returns to the previous panel without asking whether the level has
        // ended, which only play_btn_pressed() does.
        set_shown(prev_panel, true);
        game_object().set_active(false);
        return;
    }
    if (const bv::GameObject* main = main_menu_panel.get(); main && main->active_in_hierarchy())
        set_shown(adv_panel, true);
    game_object().set_active(false);
    // The click goes through the main camera's object, so it does not depend on the panel that was
    // just hidden.
    click();
}

}  // namespace game
