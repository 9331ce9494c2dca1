/*
 * Sends a level event each time the object is enabled, using the level number current at that
 * moment.
 */
#include "game/analytics/level_fail_analytics.h"

#include "engine/core/engine.h"
#include "game/analytics/analytics_events.h"
#include "game/level/GameManager.h"

namespace game {

BV_DEFINE_COMPONENT(level_fail_analytics)

void level_fail_analytics::describe(bv::Describe<level_fail_analytics>& d) {
    d.field("server_script", &level_fail_analytics::server_script);
}

void level_fail_analytics::find_feed() {
    if (Get_Data_From_Server* feed = analytics::find_feed(engine())) server_script = feed;
}

void level_fail_analytics::start() { find_feed(); }

void level_fail_analytics::on_enable() {
    // Looked up on every showing, so the send does not depend on start() having run; a failed
    // lookup keeps the earlier reference.
    find_feed();
    Get_Data_From_Server* feed = server_script.get();
    if (!feed) return;
    analytics::send_level_event(engine(), *feed, "_Level_Fail", GameManager::level_no);
}

}  // namespace game
