/*
 * Fills the pack labels from two authored lists, turns a pressed pack button into a message for
 * the purchase host, and closes the panel. The engine callbacks awake() and start() both end up in
 * show_packs(), and the three buy methods share ask_for_pack(), which finishes through
 * ok_pressed(). No coin balance is read or changed here; a press only sends a request.
 */
#include "game/store/nec_selection.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/world/ui/text.h"
#include "game/level/scene_lookup.h"

namespace game {

BV_DEFINE_COMPONENT(nec_selection)

void nec_selection::describe(bv::Describe<nec_selection>& d) {
    d.field("adv_panel", &nec_selection::adv_panel);
    d.field("main_menu_panel", &nec_selection::main_menu_panel);
    d.field("coins_count", &nec_selection::coins_count);
    d.field("buy_prices", &nec_selection::buy_prices);
    d.field("pack_one_coins_count", &nec_selection::pack_one_coins_count);
    d.field("pack_two_coins_count", &nec_selection::pack_two_coins_count);
    d.field("pack_three_coins_count", &nec_selection::pack_three_coins_count);
    d.field("pack_one_price", &nec_selection::pack_one_price);
    d.field("pack_two_price", &nec_selection::pack_two_price);
    d.field("pack_three_price", &nec_selection::pack_three_price);
    d.field("prev_panel", &nec_selection::prev_panel);
    d.field("ads_obj", &nec_selection::ads_obj);
    d.message<&nec_selection::set_prev_panel>("set_prev_panel");
    d.message<&nec_selection::buy_coins_pack_one>("buy_coins_pack_one");
    d.message<&nec_selection::buy_coins_pack_two>("buy_coins_pack_two");
    d.message<&nec_selection::buy_coins_pack_three>("buy_coins_pack_three");
    d.message<&nec_selection::ok_pressed>("ok_pressed");
}

void nec_selection::awake() { show_packs(); }

void nec_selection::start() {
    show_packs();
    // The lookup replaces ads_obj only when it finds something, so an authored reference survives
    // in a scene without the tag.
    if (bv::GameObject* o = engine().find_with_tag("ads_obj")) ads_obj = o;
}

void nec_selection::show_packs() {
    // A shorter list leaves the texts of the missing packs as authored.
    const bv::Ref<bv::Text> coins[] = {pack_one_coins_count, pack_two_coins_count, pack_three_coins_count};
    const bv::Ref<bv::Text> prices[] = {pack_one_price, pack_two_price, pack_three_price};
    // Each list is bounded by its own size, so they may differ in length: with three counts and
    // two prices, the third pack gets its coins text and keeps its authored price text.
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < coins_count.size()) set_label(coins[i], std::to_string(coins_count[i]));
        if (i < buy_prices.size()) set_label(prices[i], buy_prices[i]);
    }
}

void nec_selection::set_prev_panel(bv::GameObject* setter_obj) { prev_panel = setter_obj; }

void nec_selection::ask_for_pack(const char* log_line, const char* message) {
    bv::log_info(log_line);
    // A second lookup covers a host that appeared after start(). If there is still none, the
    // request is dropped and the panel closes all the same.
    if (!ads_obj)
        if (bv::GameObject* o = engine().find_with_tag("ads_obj")) ads_obj = o;
    if (bv::GameObject* host = ads_obj.get()) send_to(*host, message);
    ok_pressed();
}

void nec_selection::buy_coins_pack_one() { ask_for_pack("pack one", "buy_cash_pack_1"); }
void nec_selection::buy_coins_pack_two() { ask_for_pack("pack two", "buy_cash_pack_2"); }
void nec_selection::buy_coins_pack_three() { ask_for_pack("pack three", "buy_cash_pack_3"); }

void nec_selection::ok_pressed() {
    // The adv panel returns only over a visible main menu; opened from anywhere else, this panel
    // just disappears.
    if (const bv::GameObject* main = main_menu_panel.get(); main && main->active_in_hierarchy())
        set_shown(adv_panel, true);
    game_object().set_active(false);
}

}  // namespace game
