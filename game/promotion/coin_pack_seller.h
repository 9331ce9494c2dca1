// Sells the coin packs, on the object tagged "ads_obj" beside the promotion feed: answers
// `buy_cash_pack_1` to `buy_cash_pack_3` by asking the platform's purchase facade for the pack's
// product. Coins are added to "total_coins" only when the platform reports that sale completed;
// a request alone, a failed sale or a report for nothing asked grants nothing. Counters in the
// scene are refreshed after a sale.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class coin_pack_seller : public bv::Component {
    BV_COMPONENT(coin_pack_seller)

    void buy_cash_pack_1();
    void buy_cash_pack_2();
    void buy_cash_pack_3();

    // Per pack 1-3: the platform's product name and the coins it brings.
    std::vector<std::string> products;
    std::vector<int> pack_coins;

private:
    void buy_pack(int pack);
    void credit(int pack);
};

}  // namespace game
