// The shipped store, in the main menu and inside the level scene: buying with enough and too few
// coins, the counters and the HUD badge after a purchase, the frozen game while the store is open
// in a level and the time scale it gives back, armour, prices that may not be sold, and the play
// button after a lost level.
#include "game/store/store_selection.h"

#include "engine/core/engine.h"
#include "engine/services/settings.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/menus/menu_scene.h"
#include "game/store/purchase_meta.h"

namespace game::test {
namespace {

constexpr const char* kMenuStore = "/Menu/StorePanel";
constexpr const char* kLevelStore = "/HUD/StorePanel";
constexpr const char* kAirBadge = "/HUD/Ingame/AirStrikeBtn/Badge/AirStrikeCount";

// Puts the real scenes into a known state and works the store through button presses. Both openers
// write the settings before loading, so the scene starts with those values, and both end with a
// check of the state that the tests build on.
class Store : public MenuScene {
protected:
    [[nodiscard]] bv::Settings& settings() const { return engine->settings(); }

    void open_menu_store(int coins) {
        settings().set_int("first_time", 1);
        settings().set_int("language_selected", 1);
        settings().set_int("total_coins", coins);
        load("main_menu");
        step();
        press("/Menu/MainPanel/Store");
        step(2);
        ASSERT_TRUE(shown(kMenuStore));
    }

    // Level 3 playing, with the stored counts.
    void play_level(int coins, int air_strikes) {
        settings().set_int("first_time", 1);
        settings().set_int("language_selected", 1);
        settings().set_int("total_coins", coins);
        settings().set_int("air_strike_count", air_strikes);
        // The level number is a static that outlives scenes, and scene "1" is loaded whatever the
        // level, so the number is set before the load.
        GameManager::level_no = 3;
        load("1");
        step();
        press("/HUD/StartPanel/Box/Play");
        step(2);
        ASSERT_FLOAT_EQ(bv::Engine::time_scale(), 1.0f);
    }

    // Chooses the tab and the item, then presses that item's buy button.
    void buy(const std::string& store, int tab, int item) {
        press(store + "/Box/Tab" + std::to_string(tab));
        press(store + "/Box/Page" + std::to_string(tab) + "/Card" + std::to_string(item));
        step();
        ASSERT_TRUE(shown(store + "/Box/Buy" + std::to_string(item)));
        press(store + "/Box/Buy" + std::to_string(item));
        step();
    }

    // Returns the live component, so a test can read the authored price or overwrite it before
    // buying.
    [[nodiscard]] purchase_meta& meta(const std::string& store, int item) const {
        return *object(store + "/Box/Buy" + std::to_string(item)).get_component<purchase_meta>();
    }

    [[nodiscard]] bool wrote(std::string_view key) {
        for (const std::string& k : settings_written())
            if (k == key) return true;
        return false;
    }
};

TEST_F(Store, TooFewCoinsOpensTheCoinPacksAndWritesNothing) {
    open_menu_store(40);
    ASSERT_EQ(meta(kMenuStore, 0).price, 50);
    // Drops what opening the store left in the trace, so the messages read below come from the
    // purchase.
    engine->trace().clear();
    buy(kMenuStore, 0, 0);
    EXPECT_TRUE(shown("/Menu/NecPanel"));
    EXPECT_TRUE(settings_written().empty());
    EXPECT_EQ(settings().get_int("total_coins"), 40);
    const auto prev = engine->trace().of_kind("message");
    bool told = false;
    // All three fields have to match within one message; the right name with another panel as
    // argument doesn't count.
    for (const bv::Json& m : prev)
        told |= m.value("name", "") == "set_prev_panel" && m.value("to", "") == "/Menu/NecPanel" &&
                m.value("arg", "") == kMenuStore;
    EXPECT_TRUE(told) << "the coin packs do not know the store";
    // OK closes the coin packs over the store, which stays open.
    press("/Menu/NecPanel/Box/Ok");
    step();
    EXPECT_FALSE(shown("/Menu/NecPanel"));
    EXPECT_TRUE(shown(kMenuStore));
}

TEST_F(Store, BuyingAPackTakesThePriceAndAddsThePackEverywhereItIsShown) {
    open_menu_store(250);
    // Written after the menu has opened and different from 0, so that the 5 expected below can
    // only be 2 stored plus a pack of 3.
    settings().set_int("air_strike_count", 2);
    ASSERT_EQ(meta(kMenuStore, 1).price, 100);
    ASSERT_EQ(meta(kMenuStore, 1).number_of_items, 3);
    buy(kMenuStore, 1, 1);
    EXPECT_EQ(settings().get_int("total_coins"), 150);
    EXPECT_EQ(settings().get_int("air_strike_count"), 5);
    EXPECT_FALSE(shown("/Menu/NecPanel"));
    for (const char* counter : {"/Menu/StorePanel/Box/Coins/Count", "/Menu/Header/Coins/Count"})
        EXPECT_EQ(text(counter), "150") << counter;
    for (const char* counter : {"/Menu/StorePanel/Box/AirStrikes/Count", "/Menu/Header/AirStrikes/Count"})
        EXPECT_EQ(text(counter), "5") << counter;
    // The price shown on the buy button is the one charged.
    EXPECT_EQ(text("/Menu/StorePanel/Box/Buy1/Price"), "100");
}

TEST_F(Store, InALevelTheHudBadgeShowsTheNewCountAtOnce) {
    play_level(250, 0);
    press("/HUD/Ingame/AirStrikeBtn");  // none left: the store opens
    step();
    ASSERT_TRUE(shown(kLevelStore));
    EXPECT_FALSE(shown("/HUD/Ingame"));
    // The pack costs 100 and holds 3: 250 coins become 150, and 0 strikes become 3.
    buy(kLevelStore, 1, 1);
    EXPECT_EQ(settings().get_int("total_coins"), 150);
    EXPECT_EQ(settings().get_int("air_strike_count"), 3);
    EXPECT_EQ(text(kAirBadge), "3");
    press("/HUD/StorePanel/Box/Back");
    step();
    EXPECT_TRUE(shown("/HUD/Ingame"));
    EXPECT_FALSE(shown(kLevelStore));
    EXPECT_EQ(text(kAirBadge), "3");
    // The next press uses a bought strike instead of opening the store.
    press("/HUD/Ingame/AirStrikeBtn");
    step();
    EXPECT_FALSE(shown(kLevelStore));
    EXPECT_EQ(settings().get_int("air_strike_count"), 2);
}

TEST_F(Store, InALevelTooFewCoinsOpenTheLevelsCoinPacksOverTheFrozenStore) {
    play_level(20, 0);
    press("/HUD/Ingame/AirStrikeBtn");
    step();
    buy(kLevelStore, 0, 0);
    EXPECT_TRUE(shown("/HUD/NecPanel"));
    EXPECT_TRUE(shown(kLevelStore));
    EXPECT_FLOAT_EQ(bv::Engine::time_scale(), 0.0f);
    EXPECT_EQ(settings().get_int("total_coins"), 20);
    press("/HUD/NecPanel/Box/Ok");
    step();
    EXPECT_FALSE(shown("/HUD/NecPanel"));
    EXPECT_TRUE(shown(kLevelStore));
    // Closing the coin packs must not start the level again, since the store beneath them is still
    // open.
    EXPECT_FLOAT_EQ(bv::Engine::time_scale(), 0.0f);
}

TEST_F(Store, TheLevelStandsStillWhileTheStoreIsOpenAndGetsItsOwnScaleBack) {
    struct Case {
        const char* name;
        bool paused;       // opened under the pause panel
        float scale;       // the scale before the store opens
        const char* exit;  // how the store is closed
    };
    // The scales 0 and 0.5 tell a store that gives back the scale it found from one that just sets
    // 1 on closing.
    const Case cases[] = {
        {"playing, back", false, 1.0f, "Back"},
        {"playing, play", false, 1.0f, "Play"},
        {"under the pause panel", true, 0.0f, "Back"},
        {"during a slow-motion shot", false, 0.5f, "Back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        play_level(300, 0);
        if (c.paused) {
            press("/HUD/Ingame/TopBar/Pause");
            step();
            ASSERT_EQ(object("/HUD").get_component<InGameGUI>()->Mode, InGameGUI::kModePaused);
        }
        // Set only after play_level(), which insists on a scale of 1, and after the pause, so this
        // is the scale in force when the store opens.
        bv::Engine::set_time_scale(c.scale);
        // Sent straight to the HUD instead of pressing the strike button, so that one call serves
        // all cases, the one under the pause panel included. With 0 strikes stored it opens the
        // store.
        send("/HUD", "air_strike_pressed");
        step();
        ASSERT_TRUE(shown(kLevelStore));
        EXPECT_FLOAT_EQ(bv::Engine::time_scale(), 0.0f);
        const double frozen_at = engine->time();
        // Thirty frames pass for the engine, yet game time must stay exactly where it was.
        step(30);
        EXPECT_DOUBLE_EQ(engine->time(), frozen_at) << "the game clock ran behind the store";
        press(std::string(kLevelStore) + "/Box/" + c.exit);
        step();
        EXPECT_FALSE(shown(kLevelStore));
        EXPECT_FLOAT_EQ(bv::Engine::time_scale(), c.scale);
        EXPECT_TRUE(shown("/HUD/Ingame"));
        if (c.paused) {
            EXPECT_TRUE(shown("/HUD/PausePanel"));
        }
    }
}

TEST_F(Store, ArmourBoughtTwiceIsOneArmourChargedTwice) {
    open_menu_store(500);
    ASSERT_EQ(meta(kMenuStore, 2).price, 200);
    buy(kMenuStore, 2, 2);
    // The armour tab and card are still chosen, so the buy button alone is enough. Two purchases
    // take 500 coins to 300 and then to 100, below the price of 200.
    press("/Menu/StorePanel/Box/Buy2");
    step();
    EXPECT_EQ(settings().get_int("total_coins"), 100);
    EXPECT_EQ(settings().get_int("armour_selected"), 0);
    EXPECT_EQ(settings().get_int("armour_equipped"), 1);
    // A third is more than the coins left: the coin packs open and nothing is charged.
    press("/Menu/StorePanel/Box/Buy2");
    step();
    EXPECT_TRUE(shown("/Menu/NecPanel"));
    EXPECT_EQ(settings().get_int("total_coins"), 100);
}

TEST_F(Store, APurchaseAddsToTheCountStoredAtThatMomentNotToTheOneShownAtOpening) {
    open_menu_store(500);
    settings().set_int("medic_pack_count", 1);
    // Makes the component read the counts again, so its own total is 1 before the stored count
    // moves on to 4.
    send(kMenuStore, "get_count_of_items");
    ASSERT_EQ(object(kMenuStore).get_component<store_selection>()->total_medi_pack, 1);
    // A reward paid while the store is open.
    settings().set_int("medic_pack_count", 4);
    buy(kMenuStore, 0, 3);
    // The pack adds 10 to the stored 4. Adding to the total of 1 held by the component would give
    // 11 and lose the reward.
    EXPECT_EQ(settings().get_int("medic_pack_count"), 14);
    EXPECT_EQ(settings().get_int("total_coins"), 350);
}

TEST_F(Store, AnItemThatWouldBeFreeOrPayOutIsNotSold) {
    struct Case {
        const char* name;
        int price;
        int pack;
    };
    // The 120 coins cover the price of 50, so the two pack cases are refused for their size and
    // not for lack of money. A price of -100, if charged, would raise the coins to 220.
    const Case cases[] = {
        {"price 0", 0, 3}, {"negative price", -100, 3}, {"empty pack", 50, 0}, {"negative pack", 50, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        open_menu_store(120);
        settings().set_int("medic_pack_count", 2);
        // Changed on the live component after the scene has loaded, since a load builds the button
        // with its authored values.
        purchase_meta& m = meta(kMenuStore, 0);
        m.price = c.price;
        m.number_of_items = c.pack;
        engine->trace().clear();
        // Counted just before the purchase, so the check below asks for exactly one new refusal in
        // this case, whatever was logged earlier.
        const int refusals = logs.count("nothing is sold");
        buy(kMenuStore, 0, 0);
        EXPECT_TRUE(settings_written().empty());
        EXPECT_EQ(settings().get_int("total_coins"), 120);
        EXPECT_EQ(settings().get_int("medic_pack_count"), 2);
        EXPECT_FALSE(shown("/Menu/NecPanel"));
        EXPECT_EQ(logs.count("nothing is sold"), refusals + 1);
    }
}

TEST_F(Store, AfterALostLevelTheStoreOfTheFailedPanelReplaysTheLevel) {
    play_level(10, 0);
    send("/HUD", "player_dead");
    // The failed panel's buy button takes a while to appear after the death, so frames run until
    // it shows, 600 at most. The assertion after the loop catches a wait that ran out.
    for (int i = 0; i < 600 && !shown("/HUD/LevelFailed/Box/Buy"); ++i) step();
    ASSERT_TRUE(shown("/HUD/LevelFailed/Box/Buy"));
    // Taken from the failed panel as it stands, because the store has to give back this scale,
    // whatever it is.
    const float scale = bv::Engine::time_scale();
    press("/HUD/LevelFailed/Box/Buy");
    step();
    ASSERT_TRUE(shown(kLevelStore));
    EXPECT_FALSE(shown("/HUD/LevelFailed"));
    // Back returns to the failed panel ...
    press("/HUD/StorePanel/Box/Back");
    step();
    EXPECT_TRUE(shown("/HUD/LevelFailed"));
    EXPECT_FLOAT_EQ(bv::Engine::time_scale(), scale);
    // ... and play replays the level through the loading screen.
    press("/HUD/LevelFailed/Box/Buy");
    step();
    press("/HUD/StorePanel/Box/Play");
    step();
    EXPECT_FALSE(shown(kLevelStore));
    EXPECT_TRUE(shown("/HUD/Loading"));
    int loads = 0;
    for (int i = 0; i < 300 && loads < 2; ++i) {
        step();
        // The trace holds every scene line so far, so the count restarts on each frame; adding up
        // across frames would count the first load again and again. The first load comes from
        // play_level(), the second from the replay.
        loads = 0;
        for (const bv::Json& line : engine->trace().of_kind("scene")) loads += line.value("name", "") == "1";
    }
    EXPECT_EQ(loads, 2);
    // Still 3: the same level is replayed, not the next one.
    EXPECT_EQ(GameManager::level_no, 3);
}

TEST_F(Store, PlayInTheMenuLoadsTheLevelScene) {
    open_menu_store(10);
    press("/Menu/StorePanel/Box/Play");
    step();
    EXPECT_FALSE(shown(kMenuStore));
    EXPECT_TRUE(shown("/Menu/Loading"));
    // The press brings up the loading panel first, and the level scene follows only in later
    // frames.
    EXPECT_GT(step_until_scene("1", 600), 0);
}

}  // namespace
}  // namespace game::test
