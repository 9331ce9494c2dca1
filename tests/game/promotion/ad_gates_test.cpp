/*
 * Loads scenes under chosen dates, countries, networks and purchase settings and checks which
 * promotion objects show, what rewarded videos pay and which ads a pause asks for. The release
 * flag is a process-wide static backed by a stored setting, so a fresh run means resetting the
 * statics while deciding which keys survive. Settings go in before the scene is loaded, because
 * the gates decide as the scene comes up. Later changes reach a gate when its object is enabled
 * again or is sent a message.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/services/ad_service.h"
#include "engine/world/ui/text.h"
#include "game/level/level_scene.h"
#include "game/progression/progress_keys.h"
#include "game/promotion/can_enable.h"
#include "game/promotion/read_date.h"
#include "game/promotion/reward_video_interface.h"

namespace game::test {
namespace {

class GatesScene : public LevelScene {
protected:
    // A fresh run: statics back to their start, the given keys, the gates scene.
    void open(const std::string& date, const std::string& country, int remove_ads) {
        // The release flag outlives a scene, so without the reset one case would decide the next.
        bv::reset_process_statics();
        bv::Settings& s = engine.settings();
        // Removes what earlier cases stored; a release remembered in dev_rel would open the gate
        // whatever the date.
        for (std::string_view key : {progress::dev_rel, progress::remove_ads, progress::which_country})
            s.delete_key(key);
        s.set_string("utc_date", date);
        s.set_string(progress::which_country, country);
        // A negative value leaves the key absent, which is a different start from a stored 0.
        if (remove_ads >= 0) s.set_int(progress::remove_ads, remove_ads);
        load(1, "promotion_gates");
        step();
    }
};

TEST_F(GatesScene, ReleaseDateGateAroundTheBoundary) {
    struct Case {
        const char* date;
        const char* country;
        bool released;
        int dev_rel;
    };
    // The gate opens on 28 May 2016. The other dates catch a comparison made field by field: 30
    // April has a later day in an earlier month, 1 June an earlier day in a later month, and 30
    // June 2015 is later in both but a year too early.
    const Case cases[] = {
        {"2016-05-27", "", false, 0},         {"2016-05-28", "", true, 1},  {"2017-01-01", "Norway", true, 1},
        {"2015-06-30", "", false, 0},         {"2016-04-30", "", false, 0}, {"2016-06-01", "", true, 1},
        {"2017-01-01", "Pakistan", false, 0},  // held back: looked at again next run
    };
    for (const Case& c : cases) {
        open(c.date, c.country, -1);
        EXPECT_EQ(read_date::dev_release, c.released) << c.date << " " << c.country;
        // The default of -1 tells a missing key from a stored 0: a closed gate writes 0 too.
        EXPECT_EQ(engine.settings().get_int(progress::dev_rel, -1), c.dev_rel) << c.date << " " << c.country;
        const read_date* gate = object("/DateChecker").get_component<read_date>();
        // Packs the parsed date into one number and compares it with the digits of the text: 2016
        // * 10000 + 5 * 100 + 27 is 20160527, as is "2016" + "05" + "27".
        EXPECT_EQ(gate->year * 10000 + gate->month * 100 + gate->date,
                  std::stoi(std::string(c.date).substr(0, 4) + std::string(c.date).substr(5, 2) +
                            std::string(c.date).substr(8, 2)));
    }
}

TEST_F(GatesScene, ReleaseSeenOnceOpensTheGateOnEveryLaterRun) {
    open("2016-05-28", "", -1);
    ASSERT_TRUE(read_date::dev_release);
    // Resets the statics by hand, because open() would also delete the stored release that this
    // second run depends on.
    bv::reset_process_statics();
    engine.settings().set_string("utc_date", "2010-01-01");
    load(1, "promotion_gates");
    EXPECT_TRUE(read_date::dev_release);
    // The year keeps its initial 0 because the stored release already settled the question; 2010
    // would have closed the gate.
    EXPECT_EQ(object("/DateChecker").get_component<read_date>()->year, 0) << "the date is not read again";
}

TEST_F(GatesScene, DevelopmentBuildsMoveTheReleaseYearBack) {
    open("2016-05-27", "", -1);
    ASSERT_FALSE(read_date::dev_release);
    // With the year moved to 2010 the gate date lies before 27 May 2016. The message checks the
    // date again at once and stores the result, with no scene load needed.
    engine.send(object("/DateChecker"), "set_release_year", 2010);
    EXPECT_TRUE(read_date::dev_release);
    EXPECT_EQ(engine.settings().get_int(progress::dev_rel), 1);
}

TEST_F(GatesScene, ObjectGatesHideWhatMayNotAppear) {
    struct Case {
        const char* what;
        const char* date;
        const char* country;
        int remove_ads;
        // What must be visible, in the order of the four checks below: /Gated, /GatedWithoutDate,
        // /LanguageButton and /RemoveAdsButton.
        bool gated, without_date, language, remove_button;
    };
    // An early date hides just the first object, and removed ads hide all four. A held-back
    // country spares the remove-ads button, while an unknown one holds nothing back. A stored 0
    // for removed ads acts like no value at all.
    const Case cases[] = {
        {"released", "2016-06-01", "", -1, true, true, true, true},
        {"before release", "2016-05-27", "", -1, false, true, true, true},
        {"ads removed", "2016-06-01", "", 1, false, false, false, false},
        {"ads kept", "2016-06-01", "", 0, true, true, true, true},
        {"held-back country", "2016-06-01", "Pakistan", -1, false, false, false, true},
        {"country unknown", "2016-06-01", "", -1, true, true, true, true},
    };
    for (const Case& c : cases) {
        open(c.date, c.country, c.remove_ads);
        EXPECT_EQ(shown("/Gated"), c.gated) << c.what;
        EXPECT_EQ(shown("/GatedWithoutDate"), c.without_date) << c.what;
        EXPECT_EQ(shown("/LanguageButton"), c.language) << c.what;
        EXPECT_EQ(shown("/RemoveAdsButton"), c.remove_button) << c.what;
    }
}

TEST_F(GatesScene, GateRunsAgainOnEveryEnable) {
    open("2016-06-01", "", -1);
    ASSERT_TRUE(shown("/Gated"));
    engine.settings().set_int(progress::remove_ads, 1);
    // The new setting takes effect when the gate runs again, so the object is switched off and on.
    object("/Gated").set_active(false);
    object("/Gated").set_active(true);
    EXPECT_FALSE(shown("/Gated"));
    // disable_obj hides on removed ads, except a language button.
    engine.send(object("/LanguageButton"), "disable_obj");
    EXPECT_TRUE(shown("/LanguageButton"));
    engine.send(object("/GatedWithoutDate"), "disable_obj");
    EXPECT_FALSE(shown("/GatedWithoutDate"));
}

// ---- rewarded video

class RewardScene : public GatesScene {
protected:
    // Throws if the engine runs with another ad service, so the test ends with a clear message
    // instead of using a null pointer.
    bv::RecordingAdService& facade() {
        auto* f = dynamic_cast<bv::RecordingAdService*>(&bv::ads(engine));
        if (!f) throw std::runtime_error("no recording ad service");
        return *f;
    }
    // The path must name an object that has this component, since the result is dereferenced
    // without a check.
    reward_video_interface& button(std::string_view path) {
        return *object(path).get_component<reward_video_interface>();
    }
};

TEST_F(RewardScene, CompletedVideoPaysWithinTheRangeAndOnlyOnce) {
    open("2016-06-01", "", -1);
    facade().set_rewarded_video(true, true);
    // The amount is drawn at random from 10 up to but not including 20, so one round would say
    // little about the range.
    for (int round = 0; round < 20; ++round) {
        engine.settings().set_int(progress::total_coins, 100);
        engine.send(object("/CoinsButton"), "double_coins_pressed");
        // Read without stepping a frame: with the recording service the video has been completed
        // and paid by the time send returns. A balance of 117 means 17 was paid.
        const int paid = engine.settings().get_int(progress::total_coins) - 100;
        EXPECT_GE(paid, 10);
        EXPECT_LT(paid, 20);
        EXPECT_TRUE(shown("/RewardPanel"));
        EXPECT_EQ(text("/RewardPanel/CoinsText"), std::to_string(paid));
        // The facade reporting the same video again pays nothing more.
        button("/CoinsButton").CompleteMethod(true, "vendor");
        // The first completion used up the request, so the repeated report finds nothing left to
        // pay.
        EXPECT_EQ(engine.settings().get_int(progress::total_coins), 100 + paid);
    }
}

TEST_F(RewardScene, VideoEndsWithoutPayWhenNotCompletedOrRangeIsWrong) {
    open("2016-06-01", "", -1);
    engine.settings().set_int(progress::total_coins, 100);
    // A video is ready but will end without being completed.
    facade().set_rewarded_video(true, false);
    engine.send(object("/FixedCoinsButton"), "double_coins_pressed");
    EXPECT_EQ(engine.settings().get_int(progress::total_coins), 100);
    EXPECT_FALSE(shown("/RewardPanel"));

    facade().set_rewarded_video(true, true);
    engine.send(object("/FixedCoinsButton"), "double_coins_pressed");
    // This button pays a fixed amount, so the balance is exactly 100 + 25.
    EXPECT_EQ(engine.settings().get_int(progress::total_coins), 125);

    // Capturing starts here, so the message looked for below comes from the button with the wrong
    // range.
    bv::LogCapture log;
    engine.send(object("/BadRangeButton"), "double_coins_pressed");
    EXPECT_EQ(engine.settings().get_int(progress::total_coins), 125);
    EXPECT_TRUE(log.contains("is not a reward"));

    // A completion nobody asked for pays nothing.
    button("/FixedCoinsButton").CompleteMethod(true, "vendor");
    EXPECT_EQ(engine.settings().get_int(progress::total_coins), 125);

    // Closing hides the panel and also the button that offered the video.
    engine.send(object("/FixedCoinsButton"), "panel_close_button");
    EXPECT_FALSE(shown("/RewardPanel"));
    EXPECT_FALSE(shown("/FixedCoinsButton"));
}

TEST_F(RewardScene, PhonesShowTheButtonOnlyWhileAVideoIsReady) {
    // Platform and video state are set before each open(), because the button decides whether to
    // show as the scene is loaded. No video is ready at this point.
    engine.settings().set_string("platform", "android");
    open("2016-06-01", "", -1);
    EXPECT_FALSE(shown("/CoinsButton"));
    engine.settings().set_string("platform", "desktop");
    open("2016-06-01", "", -1);
    EXPECT_TRUE(shown("/CoinsButton")) << "left as authored off the phone";
    engine.settings().set_string("platform", "android");
    facade().set_rewarded_video(true, true);
    open("2016-06-01", "", -1);
    EXPECT_TRUE(shown("/CoinsButton"));
}

// ---- the gates in a level: pause asks for an interstitial

class LevelAdsScene : public LevelScene {
protected:
    void play() {
        load(2);
        step();
        press("/Canvas/StartPanel/Play");
        step();
        // Drops the ad calls made while the level started, so the counts below begin at the pause.
        engine.trace().clear();
    }
};

TEST_F(LevelAdsScene, PauseRaisesTheHouseInterstitialOnlyWhenAdsMayShow) {
    struct Case {
        const char* what;
        const char* network;
        int remove_ads;
        std::size_t house_interstitials;
        std::size_t house_banners;
    };
    // Being offline stops the house interstitial but not the house banner; removed ads stop both.
    const Case cases[] = {
        {"online", "via_lan", -1, 1, 1},
        {"offline", "not_reachable", -1, 0, 1},
        {"ads removed", "via_lan", 1, 0, 0},
    };
    for (const Case& c : cases) {
        bv::reset_process_statics();
        engine.settings().set_string("network", c.network);
        engine.settings().delete_key(progress::remove_ads);
        if (c.remove_ads >= 0) engine.settings().set_int(progress::remove_ads, c.remove_ads);
        play();
        int raised = 0;
        // The handler holds a reference to a local of this pass. It is removed at the end of the
        // loop body, as a later pause would otherwise write to a variable that no longer exists.
        const int sub = bv::ads(engine).On_Show_Custom_Interstitial.add([&raised] { ++raised; });
        press("/Canvas/Ingame/Pause");
        // The pause asks for an interstitial once in all three cases, even with ads removed. The
        // cases differ in whether a house one follows.
        EXPECT_EQ(ad_calls("show_interstitial").size(), 1u) << c.what;
        EXPECT_EQ(ad_calls("show_custom_inst").size(), c.house_interstitials) << c.what;
        EXPECT_EQ(static_cast<std::size_t>(raised), c.house_interstitials) << c.what;
        EXPECT_EQ(ad_calls("show_custom_banner").size(), c.house_banners) << c.what;
        bv::ads(engine).On_Show_Custom_Interstitial.remove(sub);
    }
}

}  // namespace
}  // namespace game::test
