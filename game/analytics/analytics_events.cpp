/*
 * Decides where analytics events go and sends the level events. Each one passes through service(),
 * which looks up the address for as long as the engine's service has none. The setting is asked
 * first, then the deployment file.
 */
#include "game/analytics/analytics_events.h"

#include <fstream>
#include <sstream>

#include "engine/content/content.h"
#include "engine/core/codec.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/promotion/Get_Data_From_Server.h"

namespace game::analytics {

std::string configured_endpoint(bv::Engine& engine) {
    bv::Settings& settings = engine.settings();
    // The key's presence decides, not its text: a setting stored as empty still wins over the
    // file.
    if (settings.has_key(kEndpointSetting)) return settings.get_string(kEndpointSetting);
    const std::filesystem::path file = engine.services().get<bv::Content>().find_file("promotion/deployment.json");
    if (file.empty()) return {};
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, broken JSON comes back discarded and ends as an empty endpoint, like a
    // missing file.
    const bv::Json j = bv::Json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return {};
    const auto url = j.find("analytics_url");
    if (url == j.end()) return {};
    if (!url->is_string()) {
        bv::log_warning("analytics: the deployment file's \"analytics_url\" is not a text; nothing is sent");
        return {};
    }
    return url->get<std::string>();
}

bv::AnalyticsService& service(bv::Engine& engine) {
    bv::AnalyticsService& s = bv::analytics(engine);
    if (!s.endpoint_configured()) s.set_endpoint(configured_endpoint(engine));
    return s;
}

Get_Data_From_Server* find_feed(bv::Engine& engine) {
    bv::GameObject* ads = engine.find_with_tag("ads_obj");
    // Null covers both a missing object and one without the component; check it before calling
    // send_level_event, which takes a reference.
    return ads ? ads->get_component<Get_Data_From_Server>() : nullptr;
}

void send_level_event(bv::Engine& engine, const Get_Data_From_Server& feed, std::string_view suffix, int level_number) {
    service(engine).custom_event(feed.account_name_is + std::string(suffix), {{"level_number", level_number}});
}

}  // namespace game::analytics
