// One upgrade row of the weapon panel: one stat ("clipsize", "damage" or "zoom") of one weapon,
// stored under "weapon_" + `weapon_number` + "_" + `inventory_name` (seeded with
// `initial_value`). Shows the level as a bar (five levels fill it) and a percentage, and the
// next level's price from `upgrade_prices` until `final_value`, then "UPGRADED". A purchase
// takes the price from "total_coins" and sends "show_total_coins" to the weapon panel.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Image;
class Text;
}  // namespace bv

namespace game {

class inventory : public bv::Component {
    BV_COMPONENT(inventory)

    // Each level fills this share of the bar.
    static constexpr float kFillPerLevel = 0.2f;

    std::string inventory_name;
    int weapon_number = 1;
    int initial_value = 1;
    int final_value = 3;
    bv::Ref<bv::Text> upgrade_price_text;
    bv::Ref<bv::GameObject> upgrade_btn;
    bv::Ref<bv::GameObject> not_enough_coinobj;
    std::vector<int> upgrade_prices;
    bv::Ref<bv::Image> bar_image;
    bv::Ref<bv::Text> percentage;
    std::string weapon_name;
    int next_invent_no = 0;

    void awake() override;
    void on_enable() override;

    void fill_bar();
    void upgrade_pressed();

    // The key's name, made from the row's fields.
    [[nodiscard]] std::string key() const;
    // The highest level the row can reach: `final_value`, kept within the price list.
    [[nodiscard]] int top_level() const;
    // The stored level kept within 0 and top_level(); a missing key reads as `initial_value`.
    [[nodiscard]] int level();
};

}  // namespace game
