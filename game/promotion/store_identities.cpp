/*
 * Builds store links and supplies the identities that go into them. store_identities looks for a
 * cached copy in the engine's services; on the first call it reads the deployment file, hands the
 * text to parse_store_identities and caches the outcome, good or bad. Parsing is all or nothing:
 * the first missing or invalid member rejects the whole text, so values from a file are never
 * mixed with built-in ones.
 */
#include "game/promotion/store_identities.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/url_tools.h"
#include "game/promotion/feed_replies.h"
#include "game/promotion/promotion_deployment.h"

namespace game::promotion {

std::string android_details_link(std::string_view package) {
    // Encoding keeps a character such as a space or an ampersand inside the id value instead of
    // breaking the query.
    return "https://play.google.com/store/apps/details?id=" + bv::url_encode(package);
}

std::string android_developer_link(std::string_view developer) {
    return "https://play.google.com/store/apps/developer?id=" + bv::url_encode(developer);
}

std::string amazon_link(std::string_view package, bool show_all) {
    return "amzn://apps/android?p=" + bv::url_encode(package) + (show_all ? "&showAll=1" : "");
}

namespace {

bool is_https_link(const std::string& s) {
    const std::optional<bv::ParsedUrl> p = bv::parse_url(s);
    return p && p->scheme == "https" && bv::is_openable_link(s);
}

bool is_app_store_id(const std::string& s) {
    // The identifier stays a string and is checked by length and digits alone, so no number
    // conversion can overflow or drop a leading zero.
    if (s.size() < 6 || s.size() > 12) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Letters and digits, two to seven of them; case is kept (one account's folder is in capitals).
bool is_remote_code(const std::string& s) {
    if (s.size() < 2 || s.size() > 7) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Kept with the engine's services, so each engine (each test) reads its own content.
struct CachedIdentities {
    static std::unique_ptr<CachedIdentities> make_default() { return std::make_unique<CachedIdentities>(); }
    StoreIdentities value;
};

}  // namespace

std::optional<StoreIdentities> parse_store_identities(std::string_view text, std::string* error) {
    // Records the reason if the caller asked for one and returns nullopt, so each check below can
    // leave in one statement.
    auto fail = [&](std::string why) -> std::optional<StoreIdentities> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line tests.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    auto store = j.find("store");
    if (store == j.end() || !store->is_object()) return fail("no \"store\" object");
    StoreIdentities s;
    // Ties a JSON key to the field it fills and the check it must pass. A new identity needs a row
    // in the table below, and the loop does the rest.
    struct Member {
        const char* key;
        std::string StoreIdentities::*field;
        bool (*valid)(const std::string&);
    };
    const Member members[] = {
        {"android_package", &StoreIdentities::android_package,
         [](const std::string& v) { return bv::is_package_name(v); }},
        {"developer_name", &StoreIdentities::developer_name, [](const std::string& v) { return is_display_name(v); }},
        {"ios_app_id", &StoreIdentities::ios_app_id, is_app_store_id},
        {"amazon_package", &StoreIdentities::amazon_package,
         [](const std::string& v) { return bv::is_package_name(v); }},
        {"privacy_link", &StoreIdentities::privacy_link, is_https_link},
        {"social_link", &StoreIdentities::social_link, is_https_link},
        {"ad_privacy_link", &StoreIdentities::ad_privacy_link, is_https_link},
    };
    for (const Member& m : members) {
        auto it = store->find(m.key);
        // The order matters: get<std::string> throws on a value that is not a string, so the type
        // is tested first.
        if (it == store->end() || !it->is_string() || !m.valid(it->get<std::string>()))
            return fail(std::string("bad \"store\".\"") + m.key + "\"");
        s.*m.field = it->get<std::string>();
    }
    auto remote = j.find("remote_more_games");
    if (remote == j.end() || !remote->is_object()) return fail("no \"remote_more_games\" object");
    // Demands exactly `count` codes and appends them to `out`. A failure halfway leaves some codes
    // in `out`, which does no harm because both callers then return without using the struct.
    auto codes = [&](const char* key, std::size_t count, std::vector<std::string>& out) {
        auto it = remote->find(key);
        if (it == remote->end() || !it->is_array() || it->size() != count) return false;
        for (const nlohmann::json& c : *it) {
            if (!c.is_string() || !is_remote_code(c.get<std::string>())) return false;
            out.push_back(c.get<std::string>());
        }
        return true;
    };
    if (!codes("local", StoreIdentities::kLocalRemoteAccounts, s.remote_local_accounts))
        return fail("\"remote_more_games\".\"local\" must list " +
                    std::to_string(StoreIdentities::kLocalRemoteAccounts) + " account codes");
    if (!codes("global", StoreIdentities::kGlobalRemoteAccounts, s.remote_global_accounts))
        return fail("\"remote_more_games\".\"global\" must list " +
                    std::to_string(StoreIdentities::kGlobalRemoteAccounts) + " account codes");
    return s;
}

const StoreIdentities& store_identities(bv::Engine& engine) {
    bv::Services& services = engine.services();
    // A failed read is cached too, so a bad file is neither reopened nor logged again on later
    // calls. The returned reference points into the cached object held by the services.
    if (!services.has<CachedIdentities>()) {
        auto made = std::make_unique<CachedIdentities>();
        const std::filesystem::path file = services.get<bv::Content>().find_file("promotion/deployment.json");
        // This text stands if no file is found. A failed parse overwrites it with its own reason,
        // and success clears it, so an empty string below means the file was accepted.
        std::string error = "no deployment file";
        if (!file.empty()) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream text;
            // A file that cannot be opened yields empty text, which the parser rejects as not
            // being a JSON object.
            text << in.rdbuf();
            if (std::optional<StoreIdentities> parsed = parse_store_identities(text.str(), &error)) {
                made->value = std::move(*parsed);
                error.clear();
            }
        }
        if (!error.empty()) bv::log_warning("store links: " + error + "; the built-in store identities are used");
        services.set<CachedIdentities>(std::move(made));
    }
    return services.get<CachedIdentities>().value;
}

}  // namespace game::promotion
