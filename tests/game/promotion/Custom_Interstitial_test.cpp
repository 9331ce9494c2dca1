// The house interstitial of the shipped menu and level scenes, fed by the promotion feed from a
// local HTTPS server: which slot it shows, what install, privacy and close open, and the links
// it never shows (this game itself, refused schemes).
#include "game/promotion/Custom_Interstitial.h"

#include "engine/core/game_object.h"
#include "engine/services/ad_service.h"
#include "engine/services/settings.h"
#include "engine/world/ui/raw_image.h"
#include "game/level/GameManager.h"
#include "game/promotion/Get_Data_From_Server.h"
#include "game/promotion/house_ads_scene.h"
#include "game/promotion/store_identities.h"

namespace game::test {
namespace {

constexpr const char* kPicture = "/Menu/HouseAds/Interstitial";
// Install opens this link whenever slot 0, the fallback, is the one on screen.
constexpr const char* kFallbackLink = "https://play.google.com/store/apps/details?id=com.brenvale.rangerider";

class HouseInterstitial : public HouseAdsScene {
protected:
    // Looks the component up in the current scene on each call, so it stays right after another
    // load. A reference kept from before a load would not.
    [[nodiscard]] Custom_Interstitial& inst() { return *object("/Menu/HouseAds").get_component<Custom_Interstitial>(); }
    [[nodiscard]] std::string shown_picture() { return object(kPicture).get_component<bv::RawImage>()->texture.name; }
    // What a pause or the menu asks for while no network interstitial is ready.
    void ask_for_interstitial() {
        // Goes through the ad service, as the game does, and then runs a step before the test
        // looks at the screen.
        bv::ads(*engine).show_interstitial(std::nullopt);
        step();
    }
};

TEST_F(HouseInterstitial, BeforeAnyPictureTheFallbackIsShownAndOpened) {
    load("main_menu");
    step();
    // Loading the menu shows nothing by itself; the picture waits for a request.
    EXPECT_FALSE(shown(kPicture));
    ask_for_interstitial();
    ASSERT_TRUE(shown(kPicture));
    EXPECT_EQ(shown_picture(), "house_inst_fallback");
    press("/Menu/HouseAds/Interstitial/Install");
    // Comparing the whole list also proves that one press opens exactly one link.
    EXPECT_EQ(urls_opened(), std::vector<std::string>{kFallbackLink});
    EXPECT_FALSE(shown(kPicture)) << "opening the store page closes it";
}

TEST_F(HouseInterstitial, ShowsTheNewestDownloadedPictureAndOpensItsLink) {
    serve_feed();
    Get_Data_From_Server& f = place_feed();
    ASSERT_EQ(Get_Data_From_Server::inst_counter, 1);
    // The feed starts with one picture, and this call with settle() brings in the second. The
    // counter is also the index of the newest slot, so 2 here means that slot 2 is shown below.
    f.check_more_inst_images();
    settle();
    ASSERT_EQ(Get_Data_From_Server::inst_counter, 2);
    load("main_menu");
    step();
    ask_for_interstitial();
    ASSERT_TRUE(shown(kPicture));
    EXPECT_EQ(inst().random_number_for_links, 2);
    EXPECT_EQ(shown_picture(), f.Inst_images[2].name);
    // Compares pointers: the screen must use the very texture the feed holds. The feed is placed
    // before the menu is loaded and is still read here, so it has to outlive the scene change.
    EXPECT_EQ(object(kPicture).get_component<bv::RawImage>()->texture.get(), f.get_inst_image(2));
    press("/Menu/HouseAds/Interstitial/Install");
    ASSERT_EQ(urls_opened().size(), 1u);
    EXPECT_EQ(urls_opened()[0], f.get_inst_link(2));
    // Searching with rfind from position 0 is a test for a prefix; the rest of the link is left
    // open.
    EXPECT_EQ(urls_opened()[0].rfind("https://play.example/details?id=com.maker.inst", 0), 0u);
}

// Each link is put in the only filled slot, so rejecting it leaves nothing but the fallback. Links
// to the game itself are skipped silently, while refused ones are logged, which the logged column
// tells apart.
TEST_F(HouseInterstitial, NeverShowsTheGameItselfOrARefusedLink) {
    struct Case {
        const char* name;
        std::string link;
        bool logged;
    };
    const Case cases[] = {
        {"the game itself", "https://play.example/details?id=com.brenvale.game", false},
        {"the game by its store scheme", "market://details?id=com.brenvale.game&hl=en", false},
        {"javascript", "javascript:alert(1)", true},
        {"file", "file:///etc/passwd", true},
        {"intent", "intent://details?id=com.maker.x#Intent;end", true},
        {"data", "data:text/html,hi", true},
        {"http", "http://play.example/details?id=com.maker.x", true},
        {"a bad package", "https://play.example/details?id=com.maker.x%26y", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts afresh for each link, so the counter is back at 1 and the list of opened links
        // holds only this round's press.
        launch();
        serve_feed();
        Get_Data_From_Server& f = place_feed();
        ASSERT_EQ(Get_Data_From_Server::inst_counter, 1);
        // The feed checks the list's schemes itself; here the link stands in slot 1 as if it
        // had come through, so the interstitial's own check is what stops it.
        f.inst_links[1] = c.link;
        load("main_menu");
        step();
        // Cleared after the load, so the count below covers only the requests for the
        // interstitial.
        logs.clear();
        for (int i = 0; i < 3; ++i) {
            ask_for_interstitial();
            ASSERT_TRUE(shown(kPicture));
            EXPECT_EQ(inst().random_number_for_links, 0) << "slot 1 keeps its empty authored content";
            EXPECT_EQ(shown_picture(), "house_inst_fallback");
            press("/Menu/HouseAds/Interstitial/Close");
        }
        // Three requests were made, yet one message is expected: a refused link is logged once and
        // not on every showing.
        EXPECT_EQ(logs.count("house ads: refused link"), c.logged ? 1 : 0);
        ask_for_interstitial();
        press("/Menu/HouseAds/Interstitial/Install");
        EXPECT_EQ(urls_opened(), std::vector<std::string>{kFallbackLink});
    }
}

TEST_F(HouseInterstitial, AFeedLongerThanTheAuthoredSlotsIsCutToThem) {
    serve_feed();
    Get_Data_From_Server& f = place_feed();
    load("main_menu");
    step();
    // Nine pictures held, five slots authored: the fifth and later never reach the screen.
    Get_Data_From_Server::inst_counter = 8;
    f.Inst_images.resize(9, f.Inst_images[1]);
    f.inst_links.resize(9, inst_link(7));
    ask_for_interstitial();
    // The authored slots are 0 to 4 and the list must not grow to fit the feed. The newest index,
    // 8, lies outside it, and the choice falls back to slot 0 rather than to the last slot, 4.
    EXPECT_EQ(inst().inst_images.size(), 5u);
    EXPECT_EQ(inst().random_number_for_links, 0);
    EXPECT_TRUE(shown(kPicture));
}

TEST_F(HouseInterstitial, PrivacyCloseOfflineAndRemovedAds) {
    load("main_menu");
    step();
    ask_for_interstitial();
    press("/Menu/HouseAds/Interstitial/Privacy");
    EXPECT_TRUE(shown(kPicture)) << "the privacy page leaves it open";
    EXPECT_EQ(urls_opened(), std::vector<std::string>{promotion::StoreIdentities{}.ad_privacy_link});
    press("/Menu/HouseAds/Interstitial/Close");
    EXPECT_FALSE(shown(kPicture));

    // Offline the handler closes instead of showing.
    inst().Show_Custom_Interstitial();
    engine->settings().set_string("network", "not_reachable");
    inst().Show_Custom_Interstitial();
    EXPECT_FALSE(shown(kPicture));

    // Ads removed: closed as soon as the component is enabled again.
    engine->settings().set_string("network", "via_lan");
    inst().Show_Custom_Interstitial();
    ASSERT_TRUE(shown(kPicture));
    engine->settings().set_int("RemoveAds", 1);
    // Storing the setting is not what closes the picture here; switching the object off and on
    // runs the component's enable step, which reads it.
    object("/Menu/HouseAds").set_active(false);
    object("/Menu/HouseAds").set_active(true);
    EXPECT_FALSE(shown(kPicture));
}

TEST_F(HouseInterstitial, PausingALevelShowsItWhileOnline) {
    serve_feed();
    Get_Data_From_Server& f = place_feed();
    // Both rounds share one feed and one list of opened links, which is why the last entry is
    // checked further down. Each round loads the level again, so the online round's picture cannot
    // linger into the offline one.
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        engine->settings().set_string("network", online ? "via_lan" : "not_reachable");
        GameManager::level_no = 3;
        load("1");
        step();
        // The level has to be started before it is paused; until the pause message is sent, no
        // picture may be up.
        press("/HUD/StartPanel/Box/Play");
        step();
        EXPECT_FALSE(shown("/HUD/HouseAds/Interstitial"));
        send("/HUD", "paused_btn_pressed");
        step();
        EXPECT_EQ(shown("/HUD/HouseAds/Interstitial"), online);
        // Offline there is no picture to compare and no Install button to press.
        if (!online) continue;
        EXPECT_EQ(object("/HUD/HouseAds/Interstitial").get_component<bv::RawImage>()->texture.get(),
                  f.get_inst_image(1));
        press("/HUD/HouseAds/Interstitial/Install");
        EXPECT_EQ(urls_opened().back(), f.get_inst_link(1));
    }
}

}  // namespace
}  // namespace game::test
