// The shipped weapon panel on a real store: a fresh install, buying a rifle with enough and too
// few coins, flipping, the upgrade rows before and after a purchase, prices that come from the
// components' data only, stored levels past the price list, and NEXT carrying the chosen rifle's
// levels into the level scene, where the chosen rifle is the one shown and used.
#include "game/armory/weapon_selection.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/services/settings.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/text.h"
#include "game/armory/inventory.h"
#include "game/level/GameManager.h"
#include "game/menus/menu_scene.h"
#include "game/progression/game_data.h"
#include "game/weapon/Gun.h"
#include "game/weapon/MouseLook.h"

namespace game::test {
namespace {

// Drives the weapon panel of the loaded menu by button presses and messages, then compares stored
// settings, visible objects, label texts and game_data with what a player should get. A test
// writes the levels and ownership it needs into the settings first, then calls open, which loads
// the menu and walks to the panel. Cases that need an empty store clear the data folder and
// relaunch before that. The last test follows the chosen rifle on into the level scene and reads
// the gun, the look component and the HUD there.
constexpr const char* kPanel = "/Menu/WeaponSelection";
constexpr const char* kBox = "/Menu/WeaponSelection/Box";

// The helpers look objects up by path at each call and keep no pointers, so they still work after
// a relaunch or a scene load has replaced the objects.
class WeaponPanel : public MenuScene {
protected:
    // The menu as a returning player sees it, with the weapon panel opened by level button 1 of
    // mission 0 (level 1).
    void open(int coins, int language = 1) {
        engine->settings().set_int("first_time", 1);
        // The language decides the label of a finished upgrade row: UPGRADED with 1, MEJORADO with
        // 2.
        engine->settings().set_int("language_selected", language);
        engine->settings().set_int("total_coins", coins);
        load("main_menu");
        step();
        // The mission is chosen before the level, as in the menu; the level message is the one
        // that brings up the weapon panel.
        send("/Menu", "mission_btn_pressed", 0);
        send("/Menu", "level_btn_pressed", 1);
        step();
        ASSERT_TRUE(shown(kPanel));
    }
    // The reference belongs to the current scene, so fetch it again after a load or relaunch.
    [[nodiscard]] weapon_selection& panel() const { return *object(kPanel).get_component<weapon_selection>(); }
    // For example, row(1, "Zoom") gives /Menu/WeaponSelection/Box/Weapon1/Stats/Zoom.
    [[nodiscard]] std::string row(int weapon, const char* stat) const {
        return std::string(kBox) + "/Weapon" + std::to_string(weapon) + "/Stats/" + stat;
    }
    // The fill is the level's share of five segments: level 1 gives 0.2, level 3 gives 0.6.
    [[nodiscard]] float bar(int weapon, const char* stat) const {
        return object(row(weapon, stat) + "/Bar").get_component<bv::Image>()->fill_amount;
    }
    // The default of -99 is no value the tests expect, so a key that was never written cannot pass
    // for a stored 0.
    [[nodiscard]] int setting(const char* key) const { return engine->settings().get_int(key, -99); }
    // Relies on Next wrapping around to reach any weapon from any other. The number must be one
    // the panel can show, or the loop does not end.
    void show_weapon(int w) {
        while (panel().current_weapon != w) press(std::string(kBox) + "/Next");
    }
};

TEST_F(WeaponPanel, FreshInstallHasWeaponOneOwnedAndSelectedAtItsFirstLevels) {
    open(10);
    EXPECT_EQ(setting("weapon_sel_1"), 1);
    EXPECT_EQ(setting("weapons_unlocked_1"), 1);
    // Read with a default of 0 because a missing key and a stored 0 both mean not bought.
    EXPECT_EQ(engine->settings().get_int("weapons_unlocked_2", 0), 0);
    for (const char* key : {"weapon_1_clipsize", "weapon_1_damage", "weapon_1_zoom"}) EXPECT_EQ(setting(key), 1) << key;
    EXPECT_EQ(text(std::string(kBox) + "/Coins/Value"), "10");
    EXPECT_TRUE(shown(std::string(kBox) + "/Weapon1"));
    EXPECT_FALSE(shown(std::string(kBox) + "/Weapon2"));
    EXPECT_TRUE(shown(std::string(kBox) + "/Weapon1/Owned"));
    EXPECT_FALSE(shown(std::string(kBox) + "/Weapon1/Locked"));
    EXPECT_FLOAT_EQ(bar(1, "Zoom"), 0.2f);
    EXPECT_EQ(text(row(1, "Zoom") + "/Percent"), "20 %");
    // The levels are already in game_data once the panel is open, before Play is pressed.
    const game_data& data = game_data::Instance(*engine);
    EXPECT_EQ(data.ist_clip_size, 1);
    EXPECT_EQ(data.ist_damage, 1);
    EXPECT_EQ(data.zoom, 1);

    // Weapon 2 is shown locked, with its price written from the panel's data.
    press(std::string(kBox) + "/Next");
    EXPECT_TRUE(shown(std::string(kBox) + "/Weapon2/Locked"));
    EXPECT_FALSE(shown(std::string(kBox) + "/Weapon2/Owned"));
    EXPECT_EQ(text(std::string(kBox) + "/Weapon2/Locked/Buy/Price"), "500");
}

TEST_F(WeaponPanel, BuyingWeaponTwoWithEnoughAndTooFewCoins) {
    struct Case {
        int coins;
        bool bought;
        int coins_after;
    };
    // The rifle costs 500. With 600 coins 100 are left, exactly 500 is enough and leaves 0, 499 is
    // one short, and a negative balance is refused and stays as it was.
    for (const Case& c : {Case{600, true, 100}, Case{500, true, 0}, Case{499, false, 499}, Case{-20, false, -20}}) {
        SCOPED_TRACE(c.coins);
        // Without an empty folder the rifle bought in the first case would still be owned in the
        // next ones.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        relaunch();
        open(c.coins);
        show_weapon(2);
        // Opening the panel writes settings of its own, so the trace is emptied here to leave just
        // the writes of the purchase.
        engine->trace().clear();
        press(std::string(kBox) + "/Weapon2/Locked/Buy");
        EXPECT_EQ(setting("total_coins"), c.coins_after);
        EXPECT_EQ(setting("weapons_unlocked_2"), c.bought ? 1 : 0);
        // Buying also selects the rifle; a refusal leaves weapon 1 selected.
        EXPECT_EQ(setting("weapon_sel_1"), c.bought ? 2 : 1);
        EXPECT_EQ(shown(std::string(kBox) + "/NotEnoughCoins"), !c.bought);
        EXPECT_EQ(shown(std::string(kBox) + "/Weapon2/Owned"), c.bought);
        EXPECT_TRUE(shown(std::string(kBox) + "/Weapon2"));
        if (c.bought) {
            EXPECT_EQ(text(std::string(kBox) + "/Coins/Value"), std::to_string(c.coins_after));
        } else {
            EXPECT_TRUE(settings_written().empty()) << "a refused purchase writes nothing";
        }
    }
}

TEST_F(WeaponPanel, ThePriceIsTheDataFieldNeverTheLabelAndNeverZero) {
    // 450 coins lie between the two prices: too few for the real 500, but plenty for the 1 that
    // the label is about to show.
    open(450);
    show_weapon(2);
    // A label changed behind the panel's back does not change what the rifle costs.
    object(std::string(kBox) + "/Weapon2/Locked/Buy/Price").get_component<bv::Text>()->set_text("1");
    press(std::string(kBox) + "/Weapon2/Locked/Buy");
    EXPECT_EQ(setting("total_coins"), 450);
    EXPECT_EQ(setting("weapons_unlocked_2"), 0);

    // A price of 0 or less (content that slipped past the checker) sells nothing and adds nothing.
    for (int price : {0, -300}) {
        SCOPED_TRACE(price);
        // Changed in the live component, so no file check stands before it. Charging -300 would
        // raise the balance from 450 to 750.
        panel().weapon_prices[2] = price;
        press(std::string(kBox) + "/Weapon2/Locked/Buy");
        EXPECT_EQ(setting("total_coins"), 450);
        EXPECT_EQ(setting("weapons_unlocked_2"), 0);
    }
    inventory& zoom = *object(row(1, "Zoom")).get_component<inventory>();
    // Index 2 is the price of going from level 1 to level 2. It is changed while weapon 2 is on
    // display, and flipping back to weapon 1 must then show the row without its button.
    zoom.upgrade_prices[2] = -50;
    show_weapon(1);
    EXPECT_FALSE(shown(row(1, "Zoom") + "/Upgrade"));
    // The button is hidden, so the message goes straight to the row: the handler has to refuse by
    // itself and not lean on the hidden button.
    send(row(1, "Zoom"), "upgrade_pressed");
    EXPECT_EQ(setting("weapon_1_zoom"), 1);
    EXPECT_EQ(setting("total_coins"), 450);
}

TEST_F(WeaponPanel, AnOwnedWeaponIsNeverChargedTwice) {
    open(1200);
    show_weapon(2);
    press(std::string(kBox) + "/Weapon2/Locked/Buy");
    ASSERT_EQ(setting("total_coins"), 700);
    // Sent directly to the panel, past the lock's button. The 700 coins left would pay for the
    // rifle again and drop to 200, so the refusal must come from ownership and not from a lack of
    // coins.
    send(kPanel, "buy_weapon");
    EXPECT_EQ(setting("total_coins"), 700);
    EXPECT_EQ(setting("weapon_sel_1"), 2);
}

TEST_F(WeaponPanel, FlippingWrapsAndChangesNoSelection) {
    open(10);
    EXPECT_EQ(panel().current_weapon, 1);
    engine->trace().clear();
    // With two weapons, Prev from the first wraps to the second, and Next from the second wraps
    // back to the first.
    press(std::string(kBox) + "/Prev");
    EXPECT_EQ(panel().current_weapon, 2);
    EXPECT_TRUE(shown(std::string(kBox) + "/Weapon2"));
    EXPECT_FALSE(shown(std::string(kBox) + "/Weapon1"));
    press(std::string(kBox) + "/Next");
    EXPECT_EQ(panel().current_weapon, 1);
    press(std::string(kBox) + "/Next");
    press(std::string(kBox) + "/Next");
    EXPECT_EQ(panel().current_weapon, 1);
    // Flipping changes what is on display; the stored choice stays until a purchase or Play.
    EXPECT_EQ(setting("weapon_sel_1"), 1);
    // One Prev and three Next since the trace was cleared make four clicks, so each press must
    // sound once.
    int clicks = 0;
    for (const bv::Json& line : engine->trace().of_kind("message")) clicks += line.value("name", "") == "Click";
    EXPECT_EQ(clicks, 4);
}

TEST_F(WeaponPanel, UpgradeRowBeforeAndAfterBuyingItsLastLevel) {
    // Stored before the panel opens, so that the row starts at level 2.
    engine->settings().set_int("weapon_1_damage", 2);
    open(420);
    const std::string damage = row(1, "Damage");
    EXPECT_FLOAT_EQ(bar(1, "Damage"), 0.4f);
    EXPECT_EQ(text(damage + "/Percent"), "40 %");
    EXPECT_EQ(text(damage + "/Price"), "240");  // the price of level 3
    EXPECT_TRUE(shown(damage + "/Upgrade"));

    press(damage + "/Upgrade");
    EXPECT_EQ(setting("weapon_1_damage"), 3);
    // 420 less the 240 for level 3 leaves 180.
    EXPECT_EQ(setting("total_coins"), 180);
    EXPECT_FLOAT_EQ(bar(1, "Damage"), 0.6f);
    EXPECT_EQ(text(damage + "/Percent"), "60 %");
    // The price list ends at level 3 while the bar has five segments, so a finished row stands at
    // 60 % and not at 100 %.
    EXPECT_EQ(text(damage + "/Price"), "UPGRADED");
    EXPECT_FALSE(shown(damage + "/Upgrade"));
    EXPECT_EQ(text(std::string(kBox) + "/Coins/Value"), "180");

    // The clip-size row also moves the pips beside the art, and a purchase it cannot pay for
    // shows the coins panel and writes nothing.
    const std::string clip = row(1, "Clipsize");
    EXPECT_FALSE(shown(std::string(kBox) + "/Weapon1/Pips/Pip2"));
    press(clip + "/Upgrade");
    EXPECT_EQ(setting("weapon_1_clipsize"), 2);
    EXPECT_TRUE(shown(std::string(kBox) + "/Weapon1/Pips/Pip2"));
    // Clip-size level 2 costs 120, which takes 180 down to 60. The next level costs more than
    // that, so the second press below is refused.
    EXPECT_EQ(setting("total_coins"), 60);
    engine->trace().clear();
    press(clip + "/Upgrade");
    EXPECT_TRUE(shown(std::string(kBox) + "/NotEnoughCoins"));
    EXPECT_EQ(setting("weapon_1_clipsize"), 2);
    EXPECT_TRUE(settings_written().empty());
}

TEST_F(WeaponPanel, StoredLevelsPastThePriceListAreKeptToIt) {
    // 9 lies past the last priced level and is treated as 3, giving a bar of 3/5 = 0.6. The -4
    // below is treated as 0.
    engine->settings().set_int("weapon_1_zoom", 9);
    engine->settings().set_int("weapon_1_damage", -4);
    open(1000);
    EXPECT_FLOAT_EQ(bar(1, "Zoom"), 0.6f);
    EXPECT_EQ(text(row(1, "Zoom") + "/Price"), "UPGRADED");
    // With 1000 coins at hand, an unchanged balance shows that the row is finished and not that
    // money was short.
    send(row(1, "Zoom"), "upgrade_pressed");
    EXPECT_EQ(setting("total_coins"), 1000);
    EXPECT_EQ(text(row(1, "Damage") + "/Percent"), "0 %");
    // The limits must hold for what the level receives too, not just for what the panel draws.
    press(std::string(kBox) + "/Play");
    const game_data& data = game_data::Instance(*engine);
    EXPECT_EQ(data.zoom, 3);
    EXPECT_EQ(data.ist_damage, 0);
}

TEST_F(WeaponPanel, TheFinishedLabelIsInTheChosenLanguage) {
    // Level 3 is the last one with a price, so the row shows its finished label at once.
    engine->settings().set_int("weapon_1_zoom", 3);
    open(10, 2);
    EXPECT_EQ(text(row(1, "Zoom") + "/Price"), "MEJORADO");
}

TEST_F(WeaponPanel, AStoredWeaponWithoutADisplayFallsBackToWeaponOne) {
    // There are displays for weapons 1 and 2 only. Opening the panel with 7 must log the problem,
    // show weapon 1 and write the stored choice back to 1.
    engine->settings().set_int("weapon_sel_1", 7);
    open(10);
    EXPECT_TRUE(logs.contains("guns number is wrongly selected"));
    EXPECT_EQ(panel().current_weapon, 1);
    EXPECT_TRUE(shown(std::string(kBox) + "/Weapon1"));
    EXPECT_FALSE(shown(std::string(kBox) + "/Weapon2"));
    EXPECT_EQ(setting("weapon_sel_1"), 1);
}

TEST_F(WeaponPanel, RateOpensTheStorePageThroughTheMenuAndBackReturnsToTheLevelPanel) {
    open(10);
    press(std::string(kBox) + "/Rate");
    // The menu opens the link when the link table knows it, and says so when it does not.
    EXPECT_TRUE(!engine->trace().of_kind("url").empty() || logs.contains("rate_us_link"));
    // Leaving the panel leads one step back, to the level choice, and not to the main menu.
    press(std::string(kBox) + "/Back");
    EXPECT_FALSE(shown(kPanel));
    EXPECT_TRUE(shown("/Menu/LevelSelection"));
}

// In the level, the rifle the panel chose is the one shown and fired, with the levels it carried.
TEST_F(WeaponPanel, NextStartsTheLevelWithTheChosenRifleAndItsLevels) {
    struct Case {
        const char* name;
        int weapon;
        bool buy;
        // The levels the gun should have in the level scene. They are also written to the settings
        // when buy is set; otherwise they are the levels the weapon starts with, 1 for the first
        // and 2 for the second.
        int clip, damage, zoom;
        const char* rifle;
        int magazine;
    };
    const Case cases[] = {
        {"weapon 1 as installed", 1, false, 1, 1, 1, "Rifle", 30},
        {"weapon 2 bought and upgraded", 2, true, 3, 2, 4, "Marksman", 5},
        // The lock objects decide what is offered; NEXT selects what is shown.
        {"weapon 2 shown but not bought", 2, false, 2, 2, 2, "Marksman", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        relaunch();
        // Ownership and levels are stored directly and not bought through the panel, which is why
        // 10 coins are enough in each case.
        if (c.buy) {
            engine->settings().set_int("weapons_unlocked_2", 1);
            engine->settings().set_int("weapon_2_clipsize", c.clip);
            engine->settings().set_int("weapon_2_damage", c.damage);
            engine->settings().set_int("weapon_2_zoom", c.zoom);
        }
        open(10);
        show_weapon(c.weapon);
        press(std::string(kBox) + "/Play");
        EXPECT_TRUE(shown("/Menu/Loading"));
        EXPECT_FALSE(shown(kPanel));
        // Play stores the weapon on display as the choice, bought or not.
        EXPECT_EQ(setting("weapon_sel_1"), c.weapon);
        // The loading screen stands between the panel and the level, so the scene change is
        // awaited for at most 120 steps.
        ASSERT_GT(step_until_scene("1", 120), 0);
        step(2);
        EXPECT_EQ(GameManager::level_no, 1);
        // The lookup by tag must lead to the chosen rifle, and the loop below makes sure the other
        // one is switched off.
        bv::GameObject* active = engine->find_with_tag("gun");
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->name(), c.rifle);
        for (const char* other : {"Rifle", "Marksman"})
            EXPECT_EQ(object(std::string("/Player/Rig/MainCamera/Arms/") + other).active_self(),
                      std::string(other) == c.rifle)
                << other;
        const Gun& gun = *active->get_component<Gun>();
        EXPECT_EQ(gun.clip_size_bullets, c.clip);
        // Zoom level 1 gives a threshold of 10, level 4 gives 25.
        EXPECT_FLOAT_EQ(gun.zoom_threshold, static_cast<float>(5 * c.zoom + 5));
        EXPECT_EQ(gun.ClipSize, c.magazine);
        EXPECT_EQ(gun.SoundGunFire.name, c.weapon == 2 ? "marksman_fire" : "rifle_fire");
        const MouseLook& look = *object("/Player").get_component<MouseLook>();
        // The damage level steadies the aim: each level above 1 takes 0.05 off noiseX and 0.025
        // off noiseY, so level 2 gives 0.15 and 0.1. The tolerance allows for float rounding.
        EXPECT_NEAR(look.noiseX, 0.2f - 0.05f * static_cast<float>(c.damage - 1), 1e-5f);
        EXPECT_NEAR(look.noiseY, 0.125f - 0.025f * static_cast<float>(c.damage - 1), 1e-5f);
        // The HUD's clip display starts full at the clip-size level.
        press("/HUD/StartPanel/Box/Play");
        step(3);
        int rounds = 0;
        // Six rounds are looked at although the largest clip here is 3, so a round shown beyond
        // the clip size fails the count as well.
        for (int i = 1; i <= 6; ++i) rounds += shown("/HUD/Ingame/ClipPanel/Round" + std::to_string(i));
        EXPECT_EQ(rounds, c.clip);
    }
}

}  // namespace
}  // namespace game::test
