// The coin-pack panel, opened by the store when the coins do not cover a price: shows each pack's
// coins and price label, and a pack button asks the purchase host (the object tagged "ads_obj")
// for it with `buy_cash_pack_1`, `buy_cash_pack_2` or `buy_cash_pack_3`, then closes. The coins
// come, if ever, from the host once the platform reports the sale.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/ref.h"

namespace bv {
class Text;
}

namespace game {

class nec_selection : public bv::Component {
    BV_COMPONENT(nec_selection)

    void awake() override;
    void start() override;

    void set_prev_panel(bv::GameObject* setter_obj);
    void buy_coins_pack_one();
    void buy_coins_pack_two();
    void buy_coins_pack_three();
    void ok_pressed();

    bv::Ref<bv::GameObject> adv_panel;
    bv::Ref<bv::GameObject> main_menu_panel;
    std::vector<int> coins_count;
    std::vector<std::string> buy_prices;
    bv::Ref<bv::Text> pack_one_coins_count;
    bv::Ref<bv::Text> pack_two_coins_count;
    bv::Ref<bv::Text> pack_three_coins_count;
    bv::Ref<bv::Text> pack_one_price;
    bv::Ref<bv::Text> pack_two_price;
    bv::Ref<bv::Text> pack_three_price;
    bv::Ref<bv::GameObject> prev_panel;
    bv::Ref<bv::GameObject> ads_obj;

private:
    void show_packs();
    void ask_for_pack(const char* log_line, const char* message);
};

}  // namespace game
