/*
 * Forwards each enabling of its object to the analytics service; no state is kept, so repeated
 * openings are each reported.
 */
#include "game/analytics/store_open_analytics.h"

#include "engine/core/engine.h"
#include "game/analytics/analytics_events.h"

namespace game {

BV_DEFINE_COMPONENT(store_open_analytics)

void store_open_analytics::describe(bv::Describe<store_open_analytics>&) {}

void store_open_analytics::on_enable() { analytics::service(engine()).store_opened(bv::StoreType::soft); }

}  // namespace game
