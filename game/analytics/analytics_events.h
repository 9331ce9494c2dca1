// What the analytics components share: the engine's analytics service with this build's
// endpoint (the deployment file's "analytics_url", which the setting "analytics_url" overrides;
// empty, nothing is sent), and the promotion feed whose account code prefixes the level events.
#pragma once

#include <string>
#include <string_view>

#include "engine/services/analytics.h"

namespace bv {
class Engine;
}

namespace game {

class Get_Data_From_Server;

namespace analytics {

inline constexpr std::string_view kEndpointSetting = "analytics_url";

// The service, its endpoint configured on first use.
[[nodiscard]] bv::AnalyticsService& service(bv::Engine& engine);
// The endpoint the build is configured for, as above.
[[nodiscard]] std::string configured_endpoint(bv::Engine& engine);
// The feed on the object tagged "ads_obj", or null.
[[nodiscard]] Get_Data_From_Server* find_feed(bv::Engine& engine);
// account code + suffix, with "level_number" as the one parameter.
void send_level_event(bv::Engine& engine, const Get_Data_From_Server& feed, std::string_view suffix, int level_number);

}  // namespace analytics
}  // namespace game
