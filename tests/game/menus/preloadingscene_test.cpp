// The first-run screen on an empty data folder and on the next launch: seeding order, consent
// through the dialog, the ad service started after it, and the menu taking over only once both
// the progress bar and the background load are done.
#include "game/menus/preloadingscene.h"

#include <algorithm>

#include "engine/services/ad_service.h"
#include "engine/services/settings.h"
#include "game/menus/fake_loading.h"
#include "game/menus/menu_scene.h"

namespace game::test {
namespace {

using FirstRun = MenuScene;

// The first-run screen's seeds, in its order.
const std::vector<std::string> kFirstRunSeeds = {"consent",
                                                 "level_start_count",
                                                 "which_country",
                                                 "fake_loading_time_factor",
                                                 "total_coins",
                                                 "level_end_total_fps",
                                                 "sen_value",
                                                 "air_strike_count",
                                                 "medic_pack_count",
                                                 "yes_no_rate_us",
                                                 "grenade_count",
                                                 "rocket_count",
                                                 "tut",
                                                 "rate_us_pressed",
                                                 "music_value",
                                                 "sound_value"};

[[nodiscard]] std::vector<std::string> only(const std::vector<std::string>& keys, const std::vector<std::string>& of) {
    std::vector<std::string> out;
    for (const std::string& k : keys)
        if (std::find(of.begin(), of.end(), k) != of.end()) out.push_back(k);
    return out;
}

TEST_F(FirstRun, FreshInstallSeedsInOrderAsksConsentAndOpensTheMenuAfterTheBar) {
    load("first_run");
    step();
    // Every seed once, in the screen's order, before anything else is written. The release-date
    // gate beside the screen keeps its own key, "dev_rel", and is left out here.
    std::vector<std::string> written = settings_written();
    std::erase(written, std::string("dev_rel"));
    ASSERT_GE(written.size(), kFirstRunSeeds.size());
    EXPECT_EQ(std::vector<std::string>(written.begin(), written.begin() + kFirstRunSeeds.size()), kFirstRunSeeds);
    EXPECT_EQ(only(written, kFirstRunSeeds), kFirstRunSeeds) << "a seed was written twice";
    bv::Settings& s = engine->settings();
    EXPECT_EQ(s.get_int("total_coins"), 10);
    EXPECT_EQ(s.get_int("yes_no_rate_us"), -1);
    EXPECT_EQ(s.get_int("consent"), -1);
    EXPECT_FLOAT_EQ(s.get_float("sen_value"), 0.5f);

    // Consent is asked, not assumed; nothing starts the ads until it is answered.
    EXPECT_TRUE(shown("/FirstRun/Consent"));
    EXPECT_FALSE(shown("/FirstRun/LoadingPanel"));
    EXPECT_FALSE(bv::ads(*engine).consent_given());
    EXPECT_TRUE(ad_calls().empty());
    step(600);
    EXPECT_EQ(engine->scene_name(), "first_run") << "the menu came without an answer";

    press("/FirstRun/Consent/Box/Agree");
    EXPECT_EQ(ad_calls(), (std::vector<std::string>{"set_consent", "initialize"}));
    EXPECT_EQ(s.get_int("UserConsent"), 1);
    EXPECT_FALSE(shown("/FirstRun/Consent"));
    EXPECT_TRUE(shown("/FirstRun/LoadingPanel"));

    // The menu parsed long ago; the 3 s bar decides.
    const float bar = object("/FirstRun/LoadingPanel").get_component<fake_loading>()->originalTime;
    const int frames = step_until_scene("main_menu", 600);
    ASSERT_GT(frames, 0);
    EXPECT_NEAR(frames / 60.0, bar, 3.0 / 60.0);

    // The fresh install once the menu has had its first frame.
    step();
    EXPECT_EQ(s.get_int("total_coins"), 10);
    EXPECT_EQ(s.get_int("air_strike_count"), 3);
    EXPECT_EQ(s.get_int("medic_pack_count"), 2);
    EXPECT_EQ(s.get_int("levels_unlocked"), 1);
    EXPECT_EQ(s.get_int("armour_selected"), -1);
    EXPECT_EQ(s.get_int("tutorial"), 0);
    for (const char* key : {"stars_value1", "stars_value2", "stars_value3"})
        EXPECT_EQ(s.get_string(key), std::string(61, '0')) << key;
    EXPECT_TRUE(shown("/Menu/Languages"));
}

TEST_F(FirstRun, SecondLaunchWritesNoSeedAndDoesNotAskAgain) {
    load("first_run");
    step();
    press("/FirstRun/Consent/Box/Decline");
    ASSERT_GT(step_until_scene("main_menu", 600), 0);
    EXPECT_EQ(engine->settings().get_int("UserConsent"), 2);

    relaunch();
    load("first_run");
    step();
    EXPECT_TRUE(only(settings_written(), kFirstRunSeeds).empty());
    EXPECT_FALSE(shown("/FirstRun/Consent"));
    EXPECT_EQ(ad_calls(), std::vector<std::string>{"initialize"});
    EXPECT_FALSE(bv::ads(*engine).consent_given());  // declined stays declined
    EXPECT_GT(step_until_scene("main_menu", 600), 0);
}

TEST_F(FirstRun, ExistingProgressIsKeptAndTheDirectRatePromptSeedsOne) {
    engine->settings().set_int("total_coins", 500);
    load("first_run");
    object("/FirstRun").get_component<preloadingscene>()->can_show_direct_rate_us = true;
    step();
    EXPECT_EQ(engine->settings().get_int("total_coins"), 500);
    EXPECT_EQ(engine->settings().get_int("yes_no_rate_us"), 1);
}

TEST_F(FirstRun, DevelopmentBuildsStartRichAndIgnoreTheCountry) {
    struct Case {
        bool do_not_increase;
        int coins;
    };
    for (const Case& c : {Case{false, 999999}, Case{true, 20}}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        relaunch();
        bv::set_dev_build(true);
        load("first_run");
        object("/FirstRun").get_component<preloadingscene>()->doNotIncreaseCoins = c.do_not_increase;
        // The switch is read when the screen is created: as if the scene had authored it.
        object("/FirstRun").get_component<preloadingscene>()->awake();
        step();
        EXPECT_EQ(engine->settings().get_int("total_coins"), c.coins);
        EXPECT_TRUE(preloadingscene::ignore_country);
    }
}

TEST_F(FirstRun, ABarWithNoTimeFinishesAtOnce) {
    for (float t : {0.0f, -2.0f}) {
        SCOPED_TRACE(t);
        relaunch();
        engine->settings().set_int("UserConsent", 1);
        load("first_run");
        fake_loading* bar = object("/FirstRun/LoadingPanel").get_component<fake_loading>();
        bar->timeToLoad = t;
        // The first frame shows the bar; the menu follows at the end of the next.
        EXPECT_LE(step_until_scene("main_menu", 3), 2);
    }
}

}  // namespace
}  // namespace game::test
