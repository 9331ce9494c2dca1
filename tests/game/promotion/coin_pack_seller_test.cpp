// Coin packs from the store's coin-pack panel: the request reaches the seller on the "ads_obj"
// object carried over from the first-run screen and is recorded as a purchase; coins come only
// when the platform reports the sale completed, added to the coins stored at that moment.
#include "game/promotion/coin_pack_seller.h"

#include "engine/core/engine.h"
#include "engine/services/purchase_service.h"
#include "engine/services/settings.h"
#include "game/menus/menu_scene.h"

namespace game::test {
namespace {

class CoinPacks : public MenuScene {
protected:
    // From the first-run screen into the menu's store, with too few coins for the medic pack,
    // and on into the coin-pack panel.
    void open_coin_packs() {
        engine->settings().set_int("UserConsent", 1);
        engine->settings().set_int("first_time", 1);
        engine->settings().set_int("language_selected", 1);
        load("first_run");
        ASSERT_GT(step_until_scene("main_menu", 900), 0);
        step();
        engine->settings().set_int("total_coins", 20);
        press("/Menu/MainPanel/Store");
        step(2);
        press("/Menu/StorePanel/Box/Buy0");
        step();
        ASSERT_TRUE(shown("/Menu/NecPanel"));
    }
    [[nodiscard]] std::vector<std::string> purchase_calls() {
        std::vector<std::string> out;
        for (const bv::Json& line : engine->trace().of_kind("purchase"))
            out.push_back(line.value("call", "") + " " + line.value("product", ""));
        return out;
    }
    [[nodiscard]] int coins() const { return engine->settings().get_int("total_coins"); }
};

TEST_F(CoinPacks, APackButtonAsksThePlatformAndGrantsNothingByItself) {
    open_coin_packs();
    EXPECT_EQ(text("/Menu/NecPanel/Box/Pack2/Coins"), "1500");
    EXPECT_EQ(text("/Menu/NecPanel/Box/Pack2/Buy/Label"), "$1.99");
    press("/Menu/NecPanel/Box/Pack2/Buy");
    step(60);
    EXPECT_FALSE(shown("/Menu/NecPanel"));
    EXPECT_TRUE(shown("/Menu/StorePanel"));
    EXPECT_EQ(purchase_calls(), std::vector<std::string>{"request coins_pack_2"});
    EXPECT_TRUE(logs.contains("pack two"));
    EXPECT_EQ(coins(), 20);
    // Failed at the platform: still nothing.
    EXPECT_TRUE(bv::purchases(*engine).report("coins_pack_2", false));
    step();
    EXPECT_EQ(coins(), 20);
}

TEST_F(CoinPacks, ACompletedSaleAddsThePackToTheCoinsOfThatMomentOnce) {
    open_coin_packs();
    press("/Menu/NecPanel/Box/Pack1/Buy");
    step();
    engine->settings().set_int("total_coins", 35);  // earned while the platform's store was open
    EXPECT_TRUE(bv::purchases(*engine).report("coins_pack_1", true));
    step();
    EXPECT_EQ(coins(), 535);
    EXPECT_EQ(text("/Menu/StorePanel/Box/Coins/Count"), "535");
    EXPECT_EQ(text("/Menu/Header/Coins/Count"), "535");
    // The same sale reported again, or a pack never asked for, pays nothing.
    EXPECT_FALSE(bv::purchases(*engine).report("coins_pack_1", true));
    EXPECT_FALSE(bv::purchases(*engine).report("coins_pack_3", true));
    step();
    EXPECT_EQ(coins(), 535);
    // With enough coins now, the medic pack sells.
    press("/Menu/StorePanel/Box/Buy0");
    step();
    EXPECT_EQ(coins(), 485);
}

}  // namespace
}  // namespace game::test
