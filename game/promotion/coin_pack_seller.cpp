/*
 * Carries a sale from button message to coin total in two steps. The three messages share one
 * request routine, which hands the product name and a callback to the purchase service; the
 * callback credits the pack once the sale is reported completed. Both steps turn the pack number
 * from 1-3 into a list index and check it against their own list.
 */
#include "game/promotion/coin_pack_seller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/saturate.h"
#include "engine/services/purchase_service.h"
#include "engine/services/settings.h"
#include "game/progression/progress_keys.h"
#include "game/store/show_values.h"

namespace game {

BV_DEFINE_COMPONENT(coin_pack_seller)

void coin_pack_seller::describe(bv::Describe<coin_pack_seller>& d) {
    d.field("products", &coin_pack_seller::products);
    d.field("pack_coins", &coin_pack_seller::pack_coins);
    d.message<&coin_pack_seller::buy_cash_pack_1>("buy_cash_pack_1");
    d.message<&coin_pack_seller::buy_cash_pack_2>("buy_cash_pack_2");
    d.message<&coin_pack_seller::buy_cash_pack_3>("buy_cash_pack_3");
}

void coin_pack_seller::buy_cash_pack_1() { buy_pack(1); }
void coin_pack_seller::buy_cash_pack_2() { buy_pack(2); }
void coin_pack_seller::buy_cash_pack_3() { buy_pack(3); }

void coin_pack_seller::buy_pack(int pack) {
    // Pack 0 would wrap to the largest size_t, so the single upper-bound test below also catches
    // numbers under 1.
    const auto i = static_cast<std::size_t>(pack - 1);
    if (i >= products.size() || products[i].empty()) {
        bv::log_warning("coin packs: pack " + std::to_string(pack) + " has no product; nothing is asked");
        return;
    }
    // The seller may be gone (the program closing) by the time the platform answers.
    bv::Ref<coin_pack_seller> self(this);
    // The callback carries only the pack number, so the coin amount is read when the answer comes,
    // not when the request is made.
    bv::purchases(engine()).request(products[i], [self, pack](bool completed) {
        if (coin_pack_seller* seller = self.get(); seller && completed) seller->credit(pack);
    });
}

void coin_pack_seller::credit(int pack) {
    const auto i = static_cast<std::size_t>(pack - 1);
    const int coins = i < pack_coins.size() ? pack_coins[i] : 0;
    if (coins <= 0) {
        bv::log_warning("coin packs: pack " + std::to_string(pack) + " brings no coins");
        return;
    }
    // A negative stored total counts as 0: with -5 stored, a pack of 100 leaves 100, not 95.
    bv::Settings& s = engine().settings();
    // Read at the moment of the sale: whatever was earned or spent meanwhile stays counted.
    s.set_int(progress::total_coins, bv::saturating_add(std::max(0, s.get_int(progress::total_coins, 0)), coins));
    show_values::refresh_all(engine());
}

}  // namespace game
