/*
 * Judges feed links and applies the verdict wherever house ads use them. One function sorts a link
 * into refused, own game or usable; the judge method adds this game's identifier and logs
 * refusals. Opening a link and copying feed slots both go through that method, but opening stops
 * only refused links while copying takes only usable ones.
 */
#include "game/promotion/house_links.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/http.h"
#include "engine/services/platform.h"
#include "engine/services/url_opener.h"
#include "engine/services/url_tools.h"
#include "game/promotion/Get_Data_From_Server.h"

namespace game::promotion {

FeedLink judge_feed_link(std::string_view link, std::string_view own_id) {
    if (!bv::is_openable_link(link)) return FeedLink::refused;
    // A link without a package (a web page) promotes another app; one naming a package that is
    // not a package name is not a store link at all.
    for (std::string_view key : {"id", "p"}) {
        if (const std::optional<std::string> id = bv::query_parameter(link, key)) {
            if (!bv::is_package_name(*id)) return FeedLink::refused;
            return *id == own_id ? FeedLink::own_game : FeedLink::usable;
        }
    }
    return FeedLink::usable;
}

FeedLink RefusedLinks::judge(bv::Engine& engine, std::string_view link, std::string_view where) {
    const FeedLink verdict = judge_feed_link(link, bv::platform(engine).application_identifier());
    // The insert runs only for refused links and reports true the first time, so each RefusedLinks
    // object logs a given link once however often it is judged.
    if (verdict == FeedLink::refused && logged_.insert(std::string(link)).second)
        bv::log_warning("house ads: refused link \"" + bv::log_excerpt(std::string(link), 80) + "\" in " +
                        std::string(where));
    return verdict;
}

bool open_checked_link(bv::Engine& engine, RefusedLinks& refused, std::string_view link, std::string_view where) {
    // An empty link returns quietly, without a refusal in the log.
    if (link.empty()) return false;
    if (refused.judge(engine, link, where) == FeedLink::refused) return false;
    return bv::url_opener(engine).open_url(link);
}

}  // namespace game::promotion

namespace game::promotion {

void copy_native_slots(bv::Engine& engine, const Get_Data_From_Server& feed,
                       std::vector<bv::Asset<bv::Texture>>& images, std::vector<std::string>& names,
                       std::vector<std::string>& links, RefusedLinks& refused, std::string_view where) {
    // Only slots present in all three lists count, on each side, so the indexing below stays in
    // range.
    const std::size_t ours = std::min({images.size(), names.size(), links.size()});
    const std::size_t theirs =
        std::min({feed.native_images.size(), feed.native_links.size(), feed.native_names.size()});
    // Slot 0 keeps its authored entry. With six slots here and five in the feed, slots 1 to 4 can
    // be replaced.
    for (std::size_t i = 1; i < ours && i < theirs; ++i) {
        // Picture and link are replaced together or not at all, so an icon is not left pointing at
        // another entry's page.
        if (!feed.native_images[i] || feed.native_links[i].empty()) continue;
        if (refused.judge(engine, feed.native_links[i], where) != FeedLink::usable) continue;
        images[i] = feed.native_images[i];
        links[i] = feed.native_links[i];
        if (!feed.native_names[i].empty()) names[i] = feed.native_names[i];
    }
}

}  // namespace game::promotion
