// The house banner and the icon ads of the shipped main menu: rotation every three seconds
// through the feed's apps, the authored fallbacks where the feed has nothing or promotes this
// game, the panels that hide or show the banner, removed ads and an offline device.
#include "game/promotion/custom_banner_timer.h"

#include <set>

#include "engine/core/game_object.h"
#include "engine/services/ad_service.h"
#include "engine/services/settings.h"
#include "engine/world/ui/raw_image.h"
#include "engine/world/ui/text.h"
#include "game/promotion/BannerHandlerScript.h"
#include "game/promotion/Get_Data_From_Server.h"
#include "game/promotion/custom_banner.h"
#include "game/promotion/house_ads_scene.h"
#include "game/promotion/native_icon_ad.h"

namespace game::test {
namespace {

constexpr const char* kBanner = "/Menu/AdArea/HouseBanner";
constexpr const char* kFallbackNames[] = {"", "Range Rider", "Sky Hunter", "Harbor Run", "Stone Tower", "Night Patrol"};

class HouseBanner : public HouseAdsScene {
protected:
    [[nodiscard]] custom_banner_timer& banner() { return *object("/Menu/AdArea").get_component<custom_banner_timer>(); }
    [[nodiscard]] std::string banner_name() { return text(std::string(kBanner) + "/Name"); }
    [[nodiscard]] const bv::Texture* banner_icon() {
        return object(std::string(kBanner) + "/Icon").get_component<bv::RawImage>()->texture.get();
    }
    // Frames of game time at 60 a second.
    void seconds(double s) { step(static_cast<int>(s * 60.0 + 0.5)); }
};

TEST_F(HouseBanner, RotatesEveryThreeSecondsThroughTheFeedsApps) {
    serve_feed({}, {{3, "https://play.example/details?id=com.brenvale.game"}});
    Get_Data_From_Server& f = place_feed();
    load("main_menu");
    step();
    ASSERT_TRUE(shown(kBanner));
    custom_banner_timer& b = banner();
    // Slot 3 is the game itself: it keeps the authored app; the others are the feed's.
    for (int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        if (slot == 3) {
            EXPECT_EQ(b.game_names[3], kFallbackNames[3]);
            EXPECT_EQ(b.game_images[3].name, "house_icon_3");
            EXPECT_EQ(b.games_links[3], "https://play.google.com/store/apps/details?id=com.brenvale.harborrun");
        } else {
            EXPECT_EQ(b.game_names[static_cast<std::size_t>(slot)], kNativeNames[slot]);
            EXPECT_EQ(b.game_images[static_cast<std::size_t>(slot)].get(),
                      f.native_images[static_cast<std::size_t>(slot)].get());
            EXPECT_EQ(b.games_links[static_cast<std::size_t>(slot)], native_link(slot));
        }
    }
    // The apps were copied on the banner's first frame, after its first step showed a fallback;
    // from the next step on it shows the copies. The shown app changes only at three-second
    // steps, and is always the slot's own.
    seconds(3.0);
    std::set<int> seen;
    std::vector<int> change_frames;
    int last_rand = b.rand;
    for (int frame = 0; frame < 120 * 60; ++frame) {
        step();
        const auto slot = static_cast<std::size_t>(b.rand);
        ASSERT_GE(b.rand, 1);
        ASSERT_LE(b.rand, 5);
        EXPECT_EQ(banner_name(), b.game_names[slot]);
        EXPECT_EQ(banner_icon(), b.game_images[slot].get());
        if (b.rand != last_rand) change_frames.push_back(frame);
        last_rand = b.rand;
        seen.insert(b.rand);
    }
    EXPECT_EQ(seen.size(), 5u) << "two minutes of rotation show every app";
    // 40 steps; a step may pick the app already shown.
    EXPECT_GE(change_frames.size(), 20u);
    EXPECT_LE(change_frames.size(), 40u);
    for (std::size_t i = 1; i < change_frames.size(); ++i) {
        const int apart = (change_frames[i] - change_frames[i - 1]) % 180;
        EXPECT_TRUE(apart <= 1 || apart >= 179) << "changed between steps, frame " << change_frames[i];
    }

    // Its install button opens the app it shows.
    press(std::string(kBanner) + "/Install");
    ASSERT_FALSE(urls_opened().empty());
    EXPECT_EQ(urls_opened().back(), b.games_links[static_cast<std::size_t>(b.rand)]);
}

TEST_F(HouseBanner, PanelsHideAndShowItAndTheCloseButtonStopsIt) {
    load("main_menu");
    step();
    ASSERT_TRUE(shown(kBanner));
    EXPECT_EQ(banner_name(), kFallbackNames[banner().rand]) << "without a feed the fallbacks rotate";
    press("/Menu/MainPanel/Settings");
    step();
    EXPECT_FALSE(shown(kBanner)) << "the settings panel wants no banner";
    EXPECT_FALSE(banner().rotating());
    press("/Menu/Settings/Box/Back");
    step();
    EXPECT_TRUE(shown(kBanner)) << "the main panel shows it again";
    EXPECT_TRUE(banner().rotating());
    press(std::string(kBanner) + "/Close");
    EXPECT_FALSE(shown(kBanner));
    EXPECT_FALSE(banner().rotating());
    // The ad service's events drive it too.
    bv::ads(*engine).show_banner(bv::AdService::BannerPosition::bottom, bv::AdService::BannerSize::smart);
    EXPECT_TRUE(shown(kBanner));
    bv::ads(*engine).hide_banner();
    EXPECT_FALSE(shown(kBanner));

    // Disabled and enabled again, it runs one rotation, not one more each time: the shown app
    // changes on one three-second grid only.
    for (int i = 0; i < 3; ++i) {
        banner().set_enabled(false);
        step(20);
        banner().set_enabled(true);
        step(20);
    }
    const auto strip = [&] { return banner_name() + "|" + std::to_string(banner().rand); };
    std::vector<int> changes;
    std::string last = strip();
    for (int frame = 0; frame < 60 * 60; ++frame) {
        step();
        if (strip() != last) changes.push_back(frame);
        last = strip();
    }
    ASSERT_GE(changes.size(), 8u);
    for (std::size_t i = 1; i < changes.size(); ++i) {
        const int apart = (changes[i] - changes[i - 1]) % 180;
        EXPECT_TRUE(apart <= 1 || apart >= 179) << "a second rotation, frame " << changes[i];
    }
}

TEST_F(HouseBanner, RemovedAdsAndOfflineHideBothFormats) {
    struct Case {
        const char* name;
        bool ads_removed, offline;
        bool banner, icons;
    };
    const Case cases[] = {
        {"online, ads on", false, false, true, true},
        {"ads removed", true, false, false, true},
        {"offline", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        if (c.ads_removed) engine->settings().set_int("RemoveAds", 1);
        if (c.offline) engine->settings().set_string("network", "not_reachable");
        load("main_menu");
        step(4 * 60);
        EXPECT_EQ(shown(kBanner), c.banner);
        EXPECT_EQ(banner().rotating(), c.banner);
        EXPECT_EQ(shown("/Menu/MainPanel/IconAdLeft"), c.icons);
        EXPECT_EQ(shown("/Menu/MainPanel/IconAdRight"), c.icons);
    }
}

TEST_F(HouseBanner, IconAdsCopyTheFeedWhenEnabledAndOpenTheirApp) {
    serve_feed();
    load("main_menu");
    step();
    native_icon_ad& ad = *object("/Menu/MainPanel/IconAdLeft").get_component<native_icon_ad>();
    EXPECT_EQ(ad.game_names[2], kFallbackNames[2]) << "no feed yet";
    Get_Data_From_Server& f = place_feed();
    object("/Menu/MainPanel").set_active(false);
    object("/Menu/MainPanel").set_active(true);
    for (int slot = 1; slot <= 5; ++slot) {
        EXPECT_EQ(ad.game_names[static_cast<std::size_t>(slot)], kNativeNames[slot]);
        EXPECT_EQ(ad.game_images[static_cast<std::size_t>(slot)].get(),
                  f.native_images[static_cast<std::size_t>(slot)].get());
    }
    step(7 * 60);
    const auto slot = static_cast<std::size_t>(ad.rand);
    EXPECT_EQ(text("/Menu/MainPanel/IconAdLeft/Name"), ad.game_names[slot]);
    press("/Menu/MainPanel/IconAdLeft/Icon");
    EXPECT_EQ(urls_opened().back(), native_link(ad.rand));
    press("/Menu/MainPanel/IconAdLeft/Sponsored");
    EXPECT_EQ(urls_opened().back(), "https://vungle.com/privacy/");
}

TEST_F(HouseBanner, TheBannerSetShowsOneAtATime) {
    load("main_menu");
    step();
    bv::GameObject& holder = engine->create_object("BannerSet");
    holder.set_active(false);
    std::vector<bv::GameObject*> strips;
    for (int i = 0; i < 3; ++i) strips.push_back(&engine->create_object("Strip" + std::to_string(i), &holder));
    custom_banner& set = holder.add_component<custom_banner>();
    for (bv::GameObject* s : strips) set.banners.push_back(s);
    holder.set_active(true);
    auto count = [&] {
        int n = 0;
        for (bv::GameObject* s : strips) n += s->active_self() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(holder.tag(), "custom_banner");
    EXPECT_EQ(count(), 0) << "starts hidden";
    set.on_btn_banner();
    EXPECT_EQ(count(), 1);
    set.close_btn_banner();
    EXPECT_EQ(count(), 0);
    set.open_link("com.maker.other");
    set.open_link("com.maker.other&evil=1");
    set.more_game_pressed_1();
    EXPECT_EQ(urls_opened(),
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.maker.other",
                                        "https://play.google.com/store/apps/developer?id=Brenvale%20Games"}));
}

TEST_F(HouseBanner, MissingSceneReferencesAreLoggedNotFatal) {
    bv::set_dev_build(true);
    // A panel handler with no banner in the scene, then one whose tagged object has no banner.
    for (bool tagged : {false, true}) {
        SCOPED_TRACE(tagged);
        logs.clear();
        if (tagged) engine->create_object("Tagged").set_tag("custom_banner_timer");
        bv::GameObject& panel = engine->create_object("Panel");
        panel.set_active(false);
        panel.add_component<BannerHandlerScript>();
        panel.set_active(true);
        EXPECT_TRUE(logs.contains("Banner Script has not been assigned to Panel, trying to get it from tag"));
        EXPECT_EQ(logs.contains("Could not find custom_banner_timer tag on any gameobject"), !tagged);
        EXPECT_EQ(logs.contains("Could not find custom_banner_timer script on it's gameobject"), tagged);
    }
    // A banner without its strip rotates on and says so.
    logs.clear();
    bv::GameObject& holder = engine->create_object("Banner");
    custom_banner_timer& b = holder.add_component<custom_banner_timer>();
    step(7 * 60);
    EXPECT_TRUE(b.rotating());
    EXPECT_GE(logs.count("Banner obj not assigned"), 3);
    for (const bv::LogLine& line : logs.lines()) {
        if (line.text == "Banner obj not assigned") {
            EXPECT_EQ(line.level, bv::LogLevel::error);
        }
    }
}

}  // namespace
}  // namespace game::test
