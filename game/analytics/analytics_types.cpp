/*
 * Adds the five analytics reporter components to the engine's type registry in one call. A
 * reporter added to this group needs its own add line in the function below.
 */
#include "engine/core/describe.h"
#include "game/analytics/level_Start_analytics.h"
#include "game/analytics/level_complete_analytics.h"
#include "game/analytics/level_fail_analytics.h"
#include "game/analytics/screen_resolution_analytics.h"
#include "game/analytics/store_open_analytics.h"
#include "game/game_types.h"

namespace game {

// The gameplay analytics events.
void register_analytics_types(bv::TypeRegistry& registry) {
    registry.add<level_Start_analytics>();
    registry.add<level_complete_analytics>();
    registry.add<level_fail_analytics>();
    registry.add<screen_resolution_analytics>();
    registry.add<store_open_analytics>();
}

}  // namespace game
