// The level-start report on its own: which level number and start count report, what the count
// and the shared level number become, and that nothing goes out without the promotion feed.
#include "game/analytics/level_Start_analytics.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/services/analytics.h"
#include "game/level/GameManager.h"
#include "game/promotion/Get_Data_From_Server.h"

namespace game {
namespace {

TEST(level_Start_analytics, ReportsOnlyTheLevelTheCountWaitsFor) {
    struct Case {
        int level_no;
        std::optional<int> count;  // none: the key is missing
        bool feed;
        std::optional<int> reported;
        int count_after;
        int level_no_after;
    };
    const Case cases[] = {
        {1, 1, true, 1, 2, 1},                        // a new player's first level
        {0, 1, true, 1, 2, 1},                        // no level chosen yet: level 1
        {-1, 1, true, std::nullopt, 1, 0},            // raised by one only
        {1, 2, true, std::nullopt, 2, 1},             // replayed
        {3, 2, true, std::nullopt, 2, 3},             // ahead of its turn
        {7, 7, true, 7, 8, 7},                        // a later level in its turn
        {2, 2, false, std::nullopt, 2, 2},            // no feed: nothing, the count stays
        {1, std::nullopt, true, std::nullopt, 0, 1},  // never seeded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level_no << " feed " << c.feed);
        bv::reset_process_statics();
        bv::LogCapture log;
        bv::Engine engine;
        engine.settings().set_int("UserConsent", 1);
        if (c.count) engine.settings().set_int("level_start_count", *c.count);
        if (c.feed) {
            bv::GameObject& ads = engine.create_object("AdsObj");
            ads.add_component<Get_Data_From_Server>();
        }
        GameManager::level_no = c.level_no;
        auto& component = engine.create_object("LevelStartAnalytics").add_component<level_Start_analytics>();
        engine.step(1.0 / 60.0);

        const std::vector<bv::AnalyticsEvent>& events = bv::analytics(engine).events();
        if (c.reported) {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0], (bv::AnalyticsEvent{"bv00_Level_Start", false, {{"level_number", *c.reported}}}));
        } else {
            EXPECT_TRUE(events.empty());
        }
        EXPECT_EQ(engine.settings().get_int("level_start_count", 0), c.count_after);
        EXPECT_EQ(GameManager::level_no, c.level_no_after);
        EXPECT_EQ(static_cast<bool>(component.server_script), c.feed);
    }
    bv::reset_process_statics();
}

}  // namespace
}  // namespace game
