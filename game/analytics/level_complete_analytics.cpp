/*
 * Holds a reference to the promotion feed and sends the completion event through it on request. No
 * check for repeats is made here, so the caller decides which wins count.
 */
#include "game/analytics/level_complete_analytics.h"

#include "engine/core/engine.h"
#include "game/analytics/analytics_events.h"

namespace game {

BV_DEFINE_COMPONENT(level_complete_analytics)

void level_complete_analytics::describe(bv::Describe<level_complete_analytics>& d) {
    d.field("server_script", &level_complete_analytics::server_script);
    d.message<&level_complete_analytics::push_level_complete_data>("push_level_complete_data");
}

void level_complete_analytics::find_feed() {
    if (Get_Data_From_Server* feed = analytics::find_feed(engine())) server_script = feed;
}

void level_complete_analytics::start() { find_feed(); }

void level_complete_analytics::push_level_complete_data(int level_no) {
    // Looks again when start() found no feed or has not run yet.
    if (!server_script) find_feed();
    Get_Data_From_Server* feed = server_script.get();
    if (!feed) return;
    analytics::send_level_event(engine(), *feed, "_Level_Complete", level_no);
}

}  // namespace game
