/*
 * Decides once, on the component's first frame, whether the level being entered is the next one to
 * report. It compares the shared level number with a saved count.
 */
#include "game/analytics/level_Start_analytics.h"

#include "engine/core/engine.h"
#include "game/analytics/analytics_events.h"
#include "game/level/GameManager.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(level_Start_analytics)

void level_Start_analytics::describe(bv::Describe<level_Start_analytics>& d) {
    d.field("server_script", &level_Start_analytics::server_script);
}

void level_Start_analytics::start() {
    bv::Engine& e = engine();
    if (Get_Data_From_Server* feed = analytics::find_feed(e)) server_script = feed;
    bv::Settings& settings = e.settings();
    int n = GameManager::level_no;
    const int c = settings.get_int(progress::level_start_count, 0);
    // Level 0 becomes 1 and is written back to the shared number, even when no event follows.
    if (n <= 0) {
        n += 1;
        GameManager::level_no = n;
    }
    if (c != n) return;
    Get_Data_From_Server* feed = server_script.get();
    if (!feed) return;
    analytics::send_level_event(e, *feed, "_Level_Start", c);
    // Advances only after the send: at count 3, level 3 is sent and 4 stored, so a replay of 3 no
    // longer matches. Without a feed the count stays.
    settings.set_int(progress::level_start_count, settings.get_int(progress::level_start_count, 0) + 1);
}

}  // namespace game
