// The rate and share prompts of the shipped scenes: the dual rate / more-games button on the
// results panel, the rate popups of the level and the menu, and sharing through the platform's
// share facility (trace and notice).
#include "engine/core/game_object.h"
#include "engine/services/platform.h"
#include "engine/services/settings.h"
#include "engine/services/share.h"
#include "engine/world/ui/image.h"
#include "game/level/GameManager.h"
#include "game/menus/menu_scene.h"
#include "game/menus/rate_us_panel.h"
#include "game/promotion/links.h"

namespace game::test {
namespace {

// Plays the prompts through loaded scenes by pressing buttons and sending messages, then reads
// what the engine recorded: url and share trace lines, settings, visible objects, screen
// orientation and the quit flag. won_level carries the level to its results panel with a chosen
// stored answer, and three tests, or parts of them, go on from there. Loops over cases relaunch at
// the start of each round, because their checks count trace entries from zero.
constexpr const char* kRateLink = "https://play.google.com/store/apps/details?id=com.brenvale.game";
constexpr const char* kDeveloper = "https://play.google.com/store/apps/developer?id=Brenvale%20Games";
constexpr const char* kDual = "/HUD/LevelComplete/Box/RateOrMore";

class RateAndShare : public MenuScene {
protected:
    // Settings are written before load so that the scene starts with them in place. The function
    // returns void because ASSERT_TRUE leaves through a plain return.
    void won_level(int answer) {
        relaunch();
        engine->settings().set_int("first_time", 1);
        engine->settings().set_int("language_selected", 1);
        engine->settings().set_int("yes_no_rate_us", answer);
        GameManager::level_no = 3;
        load("1");
        step();
        press("/HUD/StartPanel/Box/Play");
        step();
        send("/HUD", "game_is_ended", true);
        // The end of the level takes an unstated number of frames to bring up the panel. The limit
        // of 600 steps turns a panel that never appears into a failed assertion instead of an
        // endless loop.
        for (int i = 0; i < 600 && !shown(kDual); ++i) step();
        ASSERT_TRUE(shown(kDual));
        step();
    }
    // Collects the opened pages in trace order, so a test can compare the whole list and catch
    // extra pages as well as wrong ones.
    std::vector<std::string> urls() {
        std::vector<std::string> out;
        for (const bv::Json& line : engine->trace().of_kind("url")) out.push_back(line.value("url", ""));
        return out;
    }
};

TEST_F(RateAndShare, TheDualButtonFollowsTheStoredAnswer) {
    struct Case {
        int answer;
        const char* caption;
        const char* sprite;
        const char* opens;
    };
    // Only a stored 0 gives the developer page. Both -1 and 1 keep the rating caption, icon and
    // link.
    const Case cases[] = {
        {-1, "RATE US", "star", kRateLink},
        {1, "RATE US", "star", kRateLink},
        {0, "MORE GAMES", "house_icon_1", kDeveloper},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        won_level(c.answer);
        EXPECT_EQ(text(std::string(kDual) + "/Label"), c.caption);
        EXPECT_EQ(object(std::string(kDual) + "/Icon").get_component<bv::Image>()->sprite, c.sprite);
        // Shown again and again: still one page per click.
        for (int i = 0; i < 3; ++i) {
            // Each round reruns whatever the button does on activation. A click handler added
            // every time would make the single press below log several urls and fail the exact
            // list comparison.
            object(kDual).set_active(false);
            object(kDual).set_active(true);
        }
        press(kDual);
        EXPECT_EQ(urls(), std::vector<std::string>{c.opens});
    }
}

TEST_F(RateAndShare, DecliningInTheLevelTurnsTheButtonIntoMoreGames) {
    // Starting from -1 puts the button on RATE US, so the new caption can only come from the
    // message. No step or reactivation happens in between: the visible button has to change at
    // once.
    won_level(-1);
    send("/HUD", "yes_or_no", 0);
    EXPECT_EQ(text(std::string(kDual) + "/Label"), "MORE GAMES");
    press(kDual);
    EXPECT_EQ(urls(), std::vector<std::string>{kDeveloper});
}

TEST_F(RateAndShare, RatePopupAnswers) {
    won_level(1);
    // In the level: rating writes the prompt key and opens the store page; later only closes.
    object("/HUD/RatePanel").set_active(true);
    // The flag is static and follows the popup: true as soon as it is activated, with no frame
    // stepped, and false after either button.
    EXPECT_TRUE(rate_us_panel::is_rate_us);
    press("/HUD/RatePanel/Box/Rate");
    EXPECT_FALSE(rate_us_panel::is_rate_us);
    EXPECT_FALSE(shown("/HUD/RatePanel"));
    EXPECT_EQ(engine->settings().get_int("rate_us_propmt"), 1);
    EXPECT_EQ(urls(), std::vector<std::string>{kRateLink});
    object("/HUD/RatePanel").set_active(true);
    press("/HUD/RatePanel/Box/Later");
    EXPECT_FALSE(rate_us_panel::is_rate_us);
    EXPECT_FALSE(shown("/HUD/RatePanel"));
    // The one entry left is from the earlier Rate press, so Later added none.
    EXPECT_EQ(urls().size(), 1u);

    // In the menu: rating opens the page and stays in the game; closing quits.
    load("main_menu");
    step();
    send("/Menu", "show_pop_up");
    EXPECT_TRUE(rate_us_panel::is_rate_us);
    press("/Menu/RatePanel/Box/Rate");
    // There is no relaunch between the level and the menu, so only the newest entry is compared
    // here.
    EXPECT_EQ(urls().back(), kRateLink);
    EXPECT_FALSE(shown("/Menu/RatePanel"));
    // Checked before Close is pressed, so that the quit request seen at the end belongs to Close
    // alone.
    EXPECT_FALSE(bv::platform(*engine).quit_requested());
    send("/Menu", "show_pop_up");
    press("/Menu/RatePanel/Box/Close");
    EXPECT_TRUE(bv::platform(*engine).quit_requested());
}

TEST_F(RateAndShare, SharingHandsThreeStringsToTheShareFacility) {
    struct Case {
        const char* platform;
        bool amazon;
        const char* link;
    };
    // The two android rows differ only in the amazon flag, which shows that the store choice and
    // not the platform setting alone decides the link.
    const Case cases[] = {
        {"desktop", false, kRateLink},
        {"android", false, kRateLink},
        {"android", true, "amzn://apps/android?p=com.brenvale.game"},
        {"ios", false, "itms-apps://itunes.apple.com/app/id1460712345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + (c.amazon ? " amazon" : ""));
        relaunch();
        engine->settings().set_int("first_time", 1);
        engine->settings().set_int("language_selected", 1);
        engine->settings().set_string("platform", c.platform);
        load("main_menu");
        if (c.amazon) {
            // The platform setting has no amazon value in these cases, so the choice is made on
            // the loaded component. select_links is then called by hand to work out the links
            // again before the share button is pressed.
            links& l = *object("/StoreLinks").get_component<links>();
            l.plate_form = links::game_for::amazon;
            l.select_links();
        }
        step();
        // Hidden before the press, so the notice seen later is the result of sharing.
        EXPECT_FALSE(shown("/Menu/ShareNotice"));
        press("/Menu/MainPanel/Share");
        const std::vector<bv::Json> shared = engine->trace().of_kind("share");
        ASSERT_EQ(shared.size(), 1u);
        EXPECT_EQ(shared[0].value("title", ""), "Brenvale");
        EXPECT_EQ(shared[0].value("subject", ""), "Real awesome game");
        EXPECT_EQ(shared[0].value("message", ""), std::string("Try this game as a challenge ") + c.link);
        ASSERT_EQ(bv::share_sheet(*engine).shared().size(), 1u);
        // The trace line and the share facility's own record must carry the same message.
        EXPECT_EQ(bv::share_sheet(*engine).shared()[0].message, shared[0].value("message", ""));
        // The headless clipboard took it; the notice says so, then goes.
        EXPECT_TRUE(shown("/Menu/ShareNotice"));
        EXPECT_EQ(text("/Menu/ShareNotice/Line"), "Copied to the clipboard: paste it anywhere to share");
        step(60 * 3);
        EXPECT_FALSE(shown("/Menu/ShareNotice"));
        EXPECT_TRUE(logs.contains("share call start"));
        EXPECT_TRUE(logs.contains("share call end"));
    }
}

TEST_F(RateAndShare, ThePortraitShareWaitsAFrame) {
    engine->settings().set_int("first_time", 1);
    engine->settings().set_int("language_selected", 1);
    load("main_menu");
    step();
    send("/StoreLinks", "go_to_portrait");
    // The message alone shares nothing; the request has to wait for a later frame.
    EXPECT_TRUE(engine->trace().of_kind("share").empty());
    step();
    step();
    ASSERT_EQ(engine->trace().of_kind("share").size(), 1u);
    // The screen is still portrait once the share is recorded, and three more steps bring
    // landscape back. The share therefore falls between the two turns.
    EXPECT_EQ(bv::platform(*engine).screen_orientation(), bv::ScreenOrientation::portrait);
    step(3);
    EXPECT_EQ(bv::platform(*engine).screen_orientation(), bv::ScreenOrientation::landscape_left);
    EXPECT_EQ(engine->trace().of_kind("share")[0].value("message", ""),
              std::string("Try this game as a challenge ") + kRateLink);
}

}  // namespace
}  // namespace game::test
