// The weapon panel of the main menu: shows one weapon display of `guns` at a time (flipping
// wraps from 1 to `total_weapons`), buys a locked weapon for its price in `weapon_prices`, and on
// NEXT hands the chosen weapon and its three upgrade levels to `game_data` and sends
// "start_loading" with the level scene "1" to the loading panel. Keys: "total_coins",
// "weapon_sel_1", "weapons_unlocked_" + w, "weapon_" + w + "_" + stat. Buttons send "Click".
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Text;
}

namespace game {

class weapon_selection : public bv::Component {
    BV_COMPONENT(weapon_selection)

    static constexpr const char* kLevelScene = "1";

    static bool is_weapon_selection;

    int total_weapons = 2;
    int current_weapon = 0;
    std::vector<bv::Ref<bv::GameObject>> guns;
    bv::Ref<bv::Text> total_coins_text;
    bv::Ref<bv::GameObject> loading_panel;
    bv::Ref<bv::GameObject> not_enough_coinobj;
    bv::Ref<bv::GameObject> level_sel_panel;
    bv::Ref<bv::GameObject> store_panel;
    // Price of weapon w at index w (entry 0 holds no weapon); the shown weapon's price is written
    // into its display's `price_text`, but what a purchase costs is always read from here.
    std::vector<int> weapon_prices;

    void on_enable() override;

    void show_total_coins();
    void activate_weapon();
    void set_game_data_values();
    void disable_all();
    void next_weapon_btn_click();
    void prev_weapon_btn_click();
    // The price text of the buy button may come along; the price itself is `weapon_prices`.
    void buy_weapon(const bv::Arg& coins_req);
    void next_pressed();
    void back_pressed();
    void rate_us_pressed();

    // The price of weapon w, or 0 when the list has none above 0 for it.
    [[nodiscard]] int price_of(int weapon) const;

private:
    void show_gun(int weapon, bool shown);
    [[nodiscard]] bool has_display(int weapon) const;
    // The upgrade level of one stat of the current weapon, as its row on this panel reads it.
    [[nodiscard]] int stat_level(std::string_view stat);
    void click();
};

}  // namespace game
