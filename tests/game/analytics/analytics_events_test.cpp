// The gameplay events as a player makes them in the shipped scenes, from a fresh store through
// the first-run screen (with the promotion feed it leaves behind), the menu and the level: the
// first start and the first completion of each level, every loss, the screen size and every
// opening of the store, and nothing at all before the player gave consent.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/engine.h"
#include "engine/services/analytics.h"
#include "engine/services/http.h"
#include "game/analytics/analytics_events.h"
#include "game/analytics/level_Start_analytics.h"
#include "game/analytics/level_complete_analytics.h"
#include "game/level/GameManager.h"
#include "game/menus/menu_scene.h"
#include "support/https_server.h"

namespace game::test {
namespace {

class AnalyticsEvents : public MenuScene {
protected:
    AnalyticsEvents() { file_events(); }

    void file_events() { bv::analytics(*engine).set_file(bv::analytics_file(dir)); }

    // The first-run screen on the current store, answered (1 agree, 0 decline) or left unanswered
    // (-1, the level scene is then loaded over it).
    void first_run(int answer) {
        load("first_run");
        step();
        if (answer < 0) return;
        press(answer == 1 ? "/FirstRun/Consent/Box/Agree" : "/FirstRun/Consent/Box/Decline");
        ASSERT_GT(step_until_scene("main_menu", 600), 0);
        step();
    }
    // Level `level` entered as level selection enters it, past its start panel.
    void play(int level) {
        engine->settings().set_int("first_time", 1);
        engine->settings().set_int("language_selected", 1);
        GameManager::level_no = level;
        load("1");
        step(2);
        press("/HUD/StartPanel/Box/Play");
        step();
    }
    void end_level(bool won) {
        send("/HUD", "game_is_ended", won);
        step(60);
    }
    [[nodiscard]] std::vector<bv::AnalyticsEvent> events(std::string_view name) const {
        std::vector<bv::AnalyticsEvent> out;
        for (const bv::AnalyticsEvent& e : bv::analytics(*engine).events())
            if (e.name == name) out.push_back(e);
        return out;
    }
    [[nodiscard]] static bv::AnalyticsEvent level_event(const std::string& suffix, int level) {
        return {"bv00" + suffix, false, {{"level_number", level}}};
    }
    [[nodiscard]] int start_count() const { return engine->settings().get_int("level_start_count", -99); }
};

TEST_F(AnalyticsEvents, FirstStartOfEachLevelInOrderIsReportedOnce) {
    first_run(1);
    ASSERT_EQ(start_count(), 1);
    play(1);
    EXPECT_EQ(events("bv00_Level_Start"), std::vector<bv::AnalyticsEvent>{level_event("_Level_Start", 1)});
    EXPECT_EQ(start_count(), 2);

    // Replayed: nothing. Entered out of order: nothing, and the count waits. Level 2: reported.
    play(1);
    play(3);
    EXPECT_EQ(events("bv00_Level_Start").size(), 1u);
    EXPECT_EQ(start_count(), 2);
    play(2);
    EXPECT_EQ(events("bv00_Level_Start"),
              (std::vector<bv::AnalyticsEvent>{level_event("_Level_Start", 1), level_event("_Level_Start", 2)}));
    EXPECT_EQ(start_count(), 3);

    // The events file of the data folder holds them as lines of name and parameters.
    const auto& lines = bv::analytics(*engine).file_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), R"({"event":"bv00_Level_Start","params":{"level_number":2}})"),
              lines.end());
}

TEST_F(AnalyticsEvents, WithoutThePromotionFeedNoLevelEventAndTheCountStays) {
    engine->settings().set_int("UserConsent", 1);
    engine->settings().set_int("level_start_count", 1);
    play(1);
    end_level(false);
    EXPECT_TRUE(events("bv00_Level_Start").empty());
    EXPECT_TRUE(events("bv00_Level_Fail").empty());
    EXPECT_EQ(start_count(), 1);
    EXPECT_FALSE(object("/LevelStartAnalytics").get_component<level_Start_analytics>()->server_script);
}

TEST_F(AnalyticsEvents, TheFirstWinOfTheHighestLevelIsACompletionAndEveryLossAFailure) {
    first_run(1);
    play(1);
    end_level(true);
    EXPECT_EQ(events("bv00_Level_Complete"), std::vector<bv::AnalyticsEvent>{level_event("_Level_Complete", 1)});
    // Won again, no longer the highest unlocked level: no completion.
    play(1);
    end_level(true);
    EXPECT_EQ(events("bv00_Level_Complete").size(), 1u);

    play(2);
    end_level(false);
    play(2);
    end_level(false);
    EXPECT_EQ(events("bv00_Level_Fail"),
              (std::vector<bv::AnalyticsEvent>{level_event("_Level_Fail", 2), level_event("_Level_Fail", 2)}));
    EXPECT_EQ(events("bv00_Level_Complete").size(), 1u);
}

TEST_F(AnalyticsEvents, TheMenuReportsTheScreenSizeEachTimeItStarts) {
    engine->set_screen_size(1080, 1920);
    first_run(1);
    const bv::AnalyticsEvent size{"ScreenResolution ", false, {{"Width*Height", "1080x1920"}}};
    EXPECT_EQ(events("ScreenResolution "), std::vector<bv::AnalyticsEvent>{size});
    load("main_menu");
    step(2);
    EXPECT_EQ(events("ScreenResolution ").size(), 2u);
}

TEST_F(AnalyticsEvents, EveryOpeningOfTheStoreInTheMenuAndTheLevelIsAStoreOpenedEvent) {
    first_run(1);
    load("main_menu");  // past the first visit's language choice
    step(2);
    for (int i = 0; i < 3; ++i) {
        press("/Menu/MainPanel/Store");
        step();
        ASSERT_TRUE(shown("/Menu/StorePanel"));
        object("/Menu/StorePanel").set_active(false);
        step();
    }
    const bv::AnalyticsEvent opened{"store_opened", true, {{"store_type", "soft"}}};
    EXPECT_EQ(events("store_opened"), std::vector<bv::AnalyticsEvent>(3, opened));

    play(2);
    end_level(false);
    send("/HUD", "buy_button_pressed");
    step();
    ASSERT_TRUE(shown("/HUD/StorePanel"));
    EXPECT_EQ(events("store_opened").size(), 4u);
}

TEST_F(AnalyticsEvents, NothingAtAllBeforeConsent) {
    for (int answer : {-1, 0}) {
        SCOPED_TRACE(answer);
        engine.reset();  // a fresh install: a new data folder
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        relaunch();
        file_events();
        first_run(answer);
        play(1);
        end_level(true);
        play(2);
        end_level(false);
        send("/HUD", "buy_button_pressed");
        step();
        EXPECT_TRUE(bv::analytics(*engine).events().empty());
        EXPECT_TRUE(engine->trace().of_kind("analytics").empty());
        EXPECT_FALSE(std::filesystem::exists(bv::analytics_file(dir)));
    }
}

TEST_F(AnalyticsEvents, TheShippedBuildSendsNothingAndTheSettingNamesAnEndpoint) {
    EXPECT_EQ(analytics::configured_endpoint(*engine), "") << "the shipped deployment file sends nothing";
    first_run(1);
    play(1);
    EXPECT_EQ(events("bv00_Level_Start").size(), 1u);
    EXPECT_EQ(bv::analytics(*engine).unsent(), 0u);

    // A run whose setting names a server posts the level's events to it.
    bv::test::HttpsServer server;
    server.set("/collect", bv::test::text_route("ok"));
    engine.reset();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    relaunch();
    bv::http(*engine).set_ca_file(bv::test::HttpsServer::ca_file());
    engine->settings().set_string(analytics::kEndpointSetting, server.url("/collect"));
    first_run(1);
    play(1);
    end_level(false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (bv::analytics(*engine).unsent() > 0 && std::chrono::steady_clock::now() < until) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::vector<std::string> names;
    for (const std::string& body : server.posted()) {
        const bv::Json batch = bv::Json::parse(body);
        for (const bv::Json& e : batch.at("events")) names.push_back(e.at("event"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ScreenResolution ", "bv00_Level_Start", "bv00_Level_Fail"}));
}

}  // namespace
}  // namespace game::test
