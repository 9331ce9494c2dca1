// The store, rate and more-games links per store and platform, the store page of a package, the
// top-new-games button, the zoom label with its two buttons, and the remote more-games link from
// a local HTTPS server: failures keep the old link, later scene loads fetch again, and a body
// that is not one safe link is never used.
#include "game/promotion/links.h"

#include "engine/content/scene_manager.h"
#include "engine/core/game_object.h"
#include "engine/services/settings.h"
#include "engine/world/ui/text.h"
#include "game/progression/game_data.h"
#include "game/promotion/Get_Data_From_Server.h"
#include "game/promotion/Top_new_games.h"
#include "game/promotion/house_ads_scene.h"
#include "game/promotion/open_adv_games.h"
#include "game/promotion/remote_more_games.h"
#include "game/promotion/test.h"

namespace game::test {
namespace {

// Drives the promotion links through a running menu and compares the exact URLs it asks to open,
// with the local server in place of the real hosts. The link table leaves its choice in static
// members of links, so a test can read them once the scene is up. StoreLinks sets the order:
// platform, then scene, then store and a new selection. RemoteMoreGames adds an object that
// outlives scene changes, whose fetched link has to replace the one the table chose at that load.
constexpr const char* kDetails = "https://play.google.com/store/apps/details?id=";
constexpr const char* kDeveloper = "https://play.google.com/store/apps/developer?id=Brenvale%20Games";
constexpr const char* kAmazon = "amzn://apps/android?p=com.brenvale.game";
constexpr const char* kAppStore = "itms-apps://itunes.apple.com/app/id1460712345";

class StoreLinks : public HouseAdsScene {
protected:
    // A scene with the link table, for a platform and a store.
    void open(const char* platform, links::game_for store) {
        launch();
        // The platform is set before the load and the store after it, because the table belongs to
        // the scene and exists only once main_menu is loaded. The explicit select_links() then
        // replaces whatever was chosen during the load.
        engine->settings().set_string("platform", platform);
        load("main_menu");
        links& l = *object("/StoreLinks").get_component<links>();
        l.plate_form = store;
        l.select_links();
        step();
    }
    template <class T>
    [[nodiscard]] T& on_links() {
        return *object("/StoreLinks").get_component<T>();
    }
};

TEST_F(StoreLinks, EachStoreAndPlatformGetsItsOwnLinks) {
    struct Case {
        const char* platform;
        links::game_for store;
        std::string rate, more, more1, package_page;
    };
    const std::string own = std::string(kDetails) + "com.brenvale.game";
    // Desktop expects the same links as Android. On iOS the store value changes nothing, so both
    // rows expect the same four links, and the package page is the app prefix with the argument
    // appended unchanged.
    const Case cases[] = {
        {"android", links::game_for::android, own, kDeveloper, kDeveloper, std::string(kDetails) + "com.maker.other"},
        {"desktop", links::game_for::android, own, kDeveloper, kDeveloper, std::string(kDetails) + "com.maker.other"},
        // The Amazon build rates on Amazon; the second more-games link stays the developer page.
        {"android", links::game_for::amazon, kAmazon, std::string(kAmazon) + "&showAll=1", kDeveloper,
         std::string(kDetails) + "com.maker.other"},
        {"ios", links::game_for::android, kAppStore, kAppStore, kAppStore,
         "itms-apps://itunes.apple.com/app/idcom.maker.other"},
        {"ios", links::game_for::amazon, kAppStore, kAppStore, kAppStore,
         "itms-apps://itunes.apple.com/app/idcom.maker.other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + (c.store == links::game_for::amazon ? " amazon" : " android"));
        open(c.platform, c.store);
        EXPECT_EQ(links::rate_us_link, c.rate);
        EXPECT_EQ(links::more_games_link, c.more);
        EXPECT_EQ(links::more_games_link1, c.more1);
        // The buttons open exactly these.
        press("/Menu/MainPanel/MoreGames");
        on_links<open_adv_games>().open_link("com.maker.other");
        object("/StoreLinks").add_component<more_games::test>();
        step();
        object("/StoreLinks").get_component<more_games::test>()->onlick_remote_games();
        // The whole list is compared in order, so a button that opens nothing, opens twice or
        // opens another button's link fails the row.
        EXPECT_EQ(urls_opened(), (std::vector<std::string>{c.more, c.package_page, c.more1}));
    }
}

TEST_F(StoreLinks, AStorePageIsOpenedOnlyForAPackageName) {
    open("android", links::game_for::android);
    // Clearing here limits the count to the four calls below. Each of them logs one message and
    // opens nothing, the empty name included.
    logs.clear();
    for (const char* bad : {"com.maker.x&referrer=evil", "../../etc", "javascript:alert(1)", ""})
        on_links<open_adv_games>().open_link(bad);
    EXPECT_TRUE(urls_opened().empty());
    EXPECT_EQ(logs.count("is not a package identifier"), 4);
}

TEST_F(StoreLinks, TheZoomLabelReadsTheSelectedWeapon) {
    open("android", links::game_for::android);
    bv::GameObject& holder = engine->create_object("Zoom");
    // The holder stays inactive until the label, the component and the weapon's zoom are all in
    // place, so the component first runs with its text pointer set. A zoom of 4 then reads "40X".
    holder.set_active(false);
    bv::GameObject& label = engine->create_object("Label", &holder);
    bv::Text& t = label.add_component<bv::Text>();
    more_games::test& z = holder.add_component<more_games::test>();
    z.zoom_level_text = &t;
    game_data::Instance(*engine).zoom = 4;
    holder.set_active(true);
    step();
    EXPECT_EQ(t.text, "40X");
    z.onlick_more_games();
    EXPECT_EQ(urls_opened(), std::vector<std::string>{kDeveloper});
}

TEST_F(StoreLinks, TopNewGameOpensAFeedLinkElseTheSecondMoreGamesLink) {
    // One row is one feed list and what three presses make of it. A link to this very game is
    // passed over without a refusal message, unlike the script link, and both end at the developer
    // page.
    struct Case {
        const char* name;
        std::string entry;  // every entry of the list
        bool feed_link_opened;
        int refusals_logged;
    };
    const Case cases[] = {
        {"a store link", "https://play.example/details?id=com.maker.top", true, 0},
        {"no list", "", false, 0},
        {"javascript", "javascript:alert(1)", false, 1},
        {"this game", "market://details?id=com.brenvale.game", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        // The server outlives launch(), and a row with an empty entry sets no route, so the list
        // of the row before has to be removed first.
        server.clear();
        engine->settings().set_string("platform", "android");
        if (!c.entry.empty()) {
            std::string list;
            // All eight entries are the same, so the expected link does not depend on which entry
            // the button takes.
            for (int i = 0; i < 8; ++i) list += c.entry + ",";
            server.set("/inst/inst_links.html", bv::test::text_route(list));
        }
        place_feed();
        load("main_menu");
        step();
        // The log is cleared after the load, so it holds just what the presses cause: three
        // presses on a refused link still log it once.
        logs.clear();
        for (int i = 0; i < 3; ++i) press("/Menu/MainPanel/TopNewGames");
        const std::string expected = c.feed_link_opened ? c.entry : kDeveloper;
        EXPECT_EQ(urls_opened(), std::vector<std::string>(3, expected));
        EXPECT_EQ(logs.count("house ads: refused link"), c.refusals_logged);
    }
}

class RemoteMoreGames : public StoreLinks {
protected:
    static constexpr const char* kServed = "https://play.example/developer?id=Another%20Maker";
    RemoteMoreGames() { engine->settings().set_string("platform", "android"); }
    // The pages of local account 0 ("rl00") and global account 0 ("rg00").
    void serve(const std::string& prefix, const bv::test::Route& route) {
        // For "rl00" this sets /rl00/rl00_1.html to /rl00/rl00_3.html. All three give the same
        // answer, so the result does not depend on which page is asked for.
        for (int n = 1; n <= 3; ++n) server.set("/" + prefix + "/" + prefix + "_" + std::to_string(n) + ".html", route);
    }
    // The object the first-run scene places, kept across scenes; then the menu.
    void start_run() {
        bv::GameObject& o = engine->create_object("RemoteMoreGames");
        // Both components are added and the object is marked to survive before it goes active.
        // Without that mark the later load_menu() calls would have no object left to fetch again.
        o.set_active(false);
        local = &o.add_component<remote_more_games>();
        global = &o.add_component<remote_more_games_global>();
        o.set_survives_scene_changes(true);
        o.set_active(true);
        load_menu();
    }
    void load_menu() {
        load("main_menu");
        settle();
    }
    int fetched(const std::string& prefix) {
        int n = 0;
        // rfind with position 0 matches just at the start of the path, so /rl00/rl00_2.html counts
        // for "rl00" and not for "rg00". The count runs on over scene loads, which is why the
        // tests expect 1, 2, 3.
        for (const std::string& path : server.requests()) n += path.rfind("/" + prefix + "/", 0) == 0 ? 1 : 0;
        return n;
    }
    // Both pointers are null until start_run() and do not own the components. A new start_run()
    // after launch() sets them again.
    remote_more_games* local = nullptr;
    remote_more_games_global* global = nullptr;
};

TEST_F(RemoteMoreGames, AFailedFetchIsRepeatedAfterEverySceneLoad) {
    serve("rl00", bv::test::Route{404, "", "text/plain", "", 0});
    start_run();
    EXPECT_EQ(fetched("rl00"), 1);
    EXPECT_TRUE(local->can_fetch_url);
    EXPECT_EQ(links::more_games_link1, kDeveloper) << "a failure keeps the link";

    // The spaces before the link and the line end after it must be trimmed, as the link is later
    // compared without them.
    serve("rl00", bv::test::text_route(std::string("  ") + kServed + "\r\n"));
    load_menu();
    EXPECT_EQ(fetched("rl00"), 2);
    // The menu's link table ran its selection first; the served link replaces its choice.
    EXPECT_EQ(links::more_games_link1, kServed);
    // Just the start of the address is compared, since any of the three pages may have been
    // chosen.
    EXPECT_EQ(local->serverUrl.rfind(server.url("/rl00/rl00_"), 0), 0u);
    load_menu();
    EXPECT_EQ(fetched("rl00"), 3) << "once failed, every scene load fetches";
}

TEST_F(RemoteMoreGames, OnlyOneSafeLinkIsEverUsed) {
    struct Case {
        const char* name;
        std::string body;
    };
    // The two-line and html bodies contain a good link, but the body as a whole has to be the
    // link. The long one is 21 + 600 = 621 characters.
    const Case cases[] = {
        {"javascript", "javascript:alert(1)"},
        {"http", "http://play.example/dev"},
        {"two lines", std::string(kServed) + "\n" + kServed},
        {"too long", "https://play.example/" + std::string(600, 'a')},
        {"empty", "   \n"},
        {"html", "<html><body>https://play.example/</body></html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        engine->settings().set_string("platform", "android");
        serve("rl00", bv::test::text_route(c.body));
        logs.clear();
        start_run();
        EXPECT_EQ(links::more_games_link1, kDeveloper);
        // A refused body counts as a failed fetch, so the flag stays set for the next scene load.
        EXPECT_TRUE(local->can_fetch_url);
        EXPECT_EQ(logs.count("sent no usable link"), 1);
    }
    EXPECT_EQ(remote_more_games_link(std::string(" \t") + kServed + "\n"), kServed);
}

TEST_F(RemoteMoreGames, GlobalAccountsFetchAfterEverySceneLoadAndNothingOffAndroid) {
    // Both accounts serve the same link, so the final check holds whichever answer arrives last.
    serve("rl00", bv::test::text_route(kServed));
    serve("rg00", bv::test::text_route(kServed));
    engine->settings().set_string("platform", "desktop");
    start_run();
    EXPECT_EQ(fetched("rl00") + fetched("rg00"), 0) << "nothing is fetched off Android";

    launch();
    engine->settings().set_string("platform", "android");
    start_run();
    // The first run may fetch the global page more than once, so its count is taken as a base and
    // the next load must add exactly one.
    const int global_fetches = fetched("rg00");
    EXPECT_GE(global_fetches, 1);
    EXPECT_EQ(fetched("rl00"), 1);
    EXPECT_EQ(links::more_games_link1, kServed);
    load_menu();
    EXPECT_EQ(fetched("rg00"), global_fetches + 1);
    EXPECT_EQ(fetched("rl00"), 1) << "the local account asks again only after a failure";
}

}  // namespace
}  // namespace game::test
