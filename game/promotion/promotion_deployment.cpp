/*
 * Builds the promotion fetch configuration from a JSON file and then lays the settings over it.
 * Parsing is all or nothing: the first bad entry rejects the whole file with a reason, and the
 * loader goes on with a default Deployment. A setting is treated more gently, since a bad one is
 * logged and the value already there stays. File and settings values pass through the same host
 * and https checks.
 */
#include "game/promotion/promotion_deployment.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game::promotion {

// Splits at the first colon, so a second colon lands in the port and fails the digit test. The
// name may have at most 253 characters, and a colon with nothing after it is refused.
bool is_host(std::string_view host) {
    const std::size_t colon = host.find(':');
    const std::string_view name = host.substr(0, colon);
    if (name.empty() || name.size() > 253) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    if (colon == std::string_view::npos) return true;
    const std::string_view port = host.substr(colon + 1);
    // Five digits at most keep the sum below 100000, so the int cannot overflow; the range is
    // checked at the end. For "8080" the value grows 8, 80, 808, 8080 and passes, while "0" and
    // "65536" are refused.
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value > 0 && value < 65536;
}

// Upper-case letters are refused, not converted: "ab1" passes, "Ab1" and the single letter "a" do
// not.
bool is_account_code(std::string_view code) {
    if (code.size() < 2 || code.size() > 7) return false;
    for (char c : code)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

namespace {

// The prefix takes 8 characters, so the size test demands at least one more after it. What follows
// the prefix is not examined.
bool is_https_url(std::string_view url) { return url.rfind("https://", 0) == 0 && url.size() > 8; }

}  // namespace

std::optional<Deployment> parse_deployment(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Deployment> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, which the next line turns into an error.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    Deployment d;
    // Returns false for a missing key as well as for a value that is not a string, and leaves
    // `out` untouched in both cases.
    auto text_of = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    // An empty host or URL is a build not yet deployed: nothing is fetched from it.
    if (!text_of("local_host", d.local_host) || !(d.local_host.empty() || is_host(d.local_host)))
        return fail("bad \"local_host\"");
    if (!text_of("global_host", d.global_host) || !(d.global_host.empty() || is_host(d.global_host)))
        return fail("bad \"global_host\"");
    if (!text_of("country_url", d.country_url) || !(d.country_url.empty() || is_https_url(d.country_url)))
        return fail("bad \"country_url\"");
    // The only optional key: when it is absent the default from Deployment stays, but when present
    // it must be a non-empty string.
    if (j.contains("country_member") && (!text_of("country_member", d.country_member) || d.country_member.empty()))
        return fail("bad \"country_member\"");
    auto accounts = j.find("accounts");
    if (accounts == j.end() || !accounts->is_array() || accounts->size() != Deployment::kAccounts)
        return fail("\"accounts\" must list " + std::to_string(Deployment::kAccounts) + " accounts");
    for (const nlohmann::json& a : *accounts) {
        PublisherAccount account;
        // The number in the message is the count of accounts already accepted, so it counts from
        // zero: if the third entry is bad, two are stored and the text says account 2.
        if (!a.is_object() || !a.contains("code") || !a["code"].is_string() ||
            !is_account_code(a["code"].get<std::string>()))
            return fail("account " + std::to_string(d.accounts.size()) + " has no valid \"code\"");
        account.code = a["code"].get<std::string>();
        const std::string home = a.value("home", std::string());
        if (home != "local" && home != "global")
            return fail("account " + std::to_string(d.accounts.size()) + " has no \"home\" of local or global");
        account.global = home == "global";
        d.accounts.push_back(std::move(account));
    }
    return d;
}

// Reads the file anew on each call and keeps no cache, so a changed file or setting shows up in
// the next call. Accounts can come only from the file, as no setting covers them.
Deployment load_deployment(bv::Engine& engine) {
    Deployment d;
    const std::filesystem::path file = engine.services().get<bv::Content>().find_file("promotion/deployment.json");
    if (file.empty()) {
        bv::log_warning("promotion: no deployment file; nothing is fetched");
    } else {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (std::optional<Deployment> parsed = parse_deployment(text.str(), &error))
            d = std::move(*parsed);
        else
            bv::log_warning("promotion: deployment file: " + error + "; nothing is fetched");
    }
    bv::Settings& settings = engine.settings();
    // An empty setting fails is_host, so a setting can replace a host but cannot clear one.
    auto override_host = [&](std::string_view key, std::string& host) {
        if (!settings.has_key(key)) return;
        const std::string value = settings.get_string(key);
        if (is_host(value))
            host = value;
        else
            bv::log_warning("promotion: setting '" + std::string(key) + "' is not a host; ignored");
    };
    override_host(kLocalHostSetting, d.local_host);
    override_host(kGlobalHostSetting, d.global_host);
    if (settings.has_key(kCountryUrlSetting)) {
        const std::string value = settings.get_string(kCountryUrlSetting);
        if (is_https_url(value))
            d.country_url = value;
        else
            bv::log_warning("promotion: setting 'promotion_country_url' is not an https URL; ignored");
    }
    if (d.local_host.empty() && d.global_host.empty() && d.country_url.empty())
        bv::log_info("promotion: no promotion hosts deployed; nothing is fetched");
    return d;
}

}  // namespace game::promotion
