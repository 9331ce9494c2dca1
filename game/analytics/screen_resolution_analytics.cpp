/*
 * Builds one "width x height" text from the engine's current screen size and sends it as a custom
 * event. It uses the analytics service directly, so no promotion feed is needed.
 */
#include "game/analytics/screen_resolution_analytics.h"

#include <string>

#include "engine/core/engine.h"
#include "game/analytics/analytics_events.h"

namespace game {

BV_DEFINE_COMPONENT(screen_resolution_analytics)

void screen_resolution_analytics::describe(bv::Describe<screen_resolution_analytics>&) {}

void screen_resolution_analytics::start() {
    bv::Engine& e = engine();
    const std::string size = std::to_string(e.screen_width()) + "x" + std::to_string(e.screen_height());
    analytics::service(e).custom_event("ScreenResolution ", {{"Width*Height", size}});
}

}  // namespace game
