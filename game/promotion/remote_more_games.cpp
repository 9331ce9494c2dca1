/*
 * Fetches a small page that holds one link and stores that link in links::more_games_link1. Both
 * components build a prefix from their account, add a random page number, and run the request as a
 * routine that ends in take_link. Scene-loaded listeners trigger further fetches: the local
 * component waits for can_fetch_url, the global one fetches each time. Turning a component off
 * removes its listener, and destroying it also stops its request.
 */
#include "game/promotion/remote_more_games.h"

#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/http.h"
#include "engine/services/platform.h"
#include "engine/services/url_tools.h"
#include "game/promotion/links.h"
#include "game/promotion/promotion_deployment.h"
#include "game/promotion/store_identities.h"

namespace game {

namespace {

// "https://HOST/c/c_", or empty for an account outside the table or a host not deployed.
std::string account_prefix(bv::Engine& engine, int account, bool global) {
    // Local and global accounts have separate code lists, so the same number means a different
    // account in each. The flag must pick the list and the host together.
    const promotion::StoreIdentities& ids = promotion::store_identities(engine);
    const std::vector<std::string>& codes = global ? ids.remote_global_accounts : ids.remote_local_accounts;
    if (account < 0 || account >= static_cast<int>(codes.size())) return {};
    const promotion::Deployment d = promotion::load_deployment(engine);
    const std::string& host = global ? d.global_host : d.local_host;
    if (host.empty()) return {};
    const std::string& c = codes[static_cast<std::size_t>(account)];
    // With host H and code "ab" the prefix ends in H/ab/ab_, and fetch adds a number and ".html",
    // giving H/ab/ab_2.html for page 2.
    return "https://" + host + "/" + c + "/" + c + "_";
}

bv::HttpOptions body_options() {
    bv::HttpOptions o;
    // 4u << 10 is 4096 bytes, which leaves room for blanks around a link of at most 512
    // characters.
    o.max_body_bytes = 4u << 10;
    return o;
}

// Stores the served link; false (and a log line) when the body is not one.
bool take_link(const bv::HttpResponse& r, const std::string& url) {
    // A failed request is reported with its error and its body is not looked at. Excerpts keep the
    // log lines short whatever the server sends.
    if (!r.ok) {
        bv::log_warning("more games: " + bv::log_excerpt(url, 160) + ": " + bv::log_excerpt(r.error));
        return false;
    }
    if (std::optional<std::string> link = remote_more_games_link(r.body)) {
        links::more_games_link1 = *link;
        return true;
    }
    bv::log_warning("more games: " + bv::log_excerpt(url, 160) + " sent no usable link: \"" +
                    bv::log_excerpt(r.body, 80) + "\"");
    return false;
}

}  // namespace

std::optional<std::string> remote_more_games_link(std::string_view body) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!body.empty() && blank(body.front())) body.remove_prefix(1);
    while (!body.empty() && blank(body.back())) body.remove_suffix(1);
    // The length is measured after trimming, so 512 characters with a line break behind them still
    // pass and 513 do not. A body of blanks alone is empty by now and gives nothing.
    if (body.empty() || body.size() > remote_more_games::kMaxLinkChars || !bv::is_openable_link(body))
        return std::nullopt;
    return std::string(body);
}

// --- Local accounts ----------------------------------------------------------------------------

BV_DEFINE_COMPONENT(remote_more_games)

void remote_more_games::describe(bv::Describe<remote_more_games>& d) {
    d.field("account_name_is", &remote_more_games::account_name_is);
    d.field("serverUrl", &remote_more_games::serverUrl);
    d.field("account_string", &remote_more_games::account_string);
    d.field("can_fetch_url", &remote_more_games::can_fetch_url);
    d.field("once_in_life", &remote_more_games::once_in_life);
    d.message<&remote_more_games::fetch>("fetch");
}

void remote_more_games::awake() {
    const promotion::Deployment d = promotion::load_deployment(engine());
    // Only a starting value for a scene that authored none; fetch replaces it with the account's
    // page before a request starts.
    if (serverUrl.empty() && !d.local_host.empty()) serverUrl = "https://" + d.local_host + "/1.html";
}

void remote_more_games::on_enable() {
    // The guard keeps a repeated enable from adding a second listener, whose id would overwrite
    // the first and leave that one impossible to remove.
    if (listening_) return;
    listener_ = bv::SceneManager::of(engine()).add_scene_loaded_listener([this](const std::string&) {
        if (can_fetch_url) fetch();
    });
    listening_ = true;
}

void remote_more_games::on_disable() {
    // The listener captures `this`, so it has to be gone before the component is; on_destroy calls
    // this method for that reason.
    if (listening_) bv::SceneManager::of(engine()).remove_scene_loaded_listener(listener_);
    listening_ = false;
}

void remote_more_games::start() {
    // The prefix is worked out once here and must precede fetch, which does nothing while
    // account_string is empty.
    account_string = account_prefix(engine(), static_cast<int>(account_name_is), false);
    fetch();
}

void remote_more_games::on_destroy() {
    on_disable();
    // The routine writes can_fetch_url on this object after its wait, so it must not outlive the
    // component.
    if (running_) stop_routine(running_);
}

void remote_more_games::fetch() {
    if (bv::platform(engine()).kind() != bv::PlatformKind::android || account_string.empty()) return;
    serverUrl = account_string + std::to_string(random_int(1, 3)) + ".html";
    // The first fetch only clears the flag, as there is no earlier request to stop. Later ones
    // stop the previous request, so an old answer cannot arrive after a newer one.
    if (once_in_life)
        once_in_life = false;
    else if (running_)
        stop_routine(running_);
    running_ = start_routine(request());
}

bv::Routine remote_more_games::request() {
    // Copied because a later fetch changes serverUrl; the log then names the address that was
    // really asked.
    const std::string url = serverUrl;
    bv::HttpResponse r = co_await bv::http_get(engine(), url, body_options());
    // A failed or unusable answer keeps the link there was; every later scene load asks again.
    if (!take_link(r, url)) can_fetch_url = true;
}

// --- Global accounts ---------------------------------------------------------------------------

BV_DEFINE_COMPONENT(remote_more_games_global)

void remote_more_games_global::describe(bv::Describe<remote_more_games_global>& d) {
    d.field("account_name_is", &remote_more_games_global::account_name_is);
    d.field("serverUrl", &remote_more_games_global::serverUrl);
    d.field("account_string", &remote_more_games_global::account_string);
    d.message<&remote_more_games_global::fetch>("fetch");
}

void remote_more_games_global::on_enable() {
    if (listening_) return;
    listener_ = bv::SceneManager::of(engine()).add_scene_loaded_listener([this](const std::string&) {
        // The prefix is rebuilt at each scene load, unlike in the local component, so a changed
        // account, file or setting takes effect without a restart.
        choose_prefix();
        fetch();
    });
    listening_ = true;
}

void remote_more_games_global::on_disable() {
    if (listening_) bv::SceneManager::of(engine()).remove_scene_loaded_listener(listener_);
    listening_ = false;
}

void remote_more_games_global::start() {
    choose_prefix();
    fetch();
}

void remote_more_games_global::on_destroy() {
    on_disable();
    if (running_) stop_routine(running_);
}

void remote_more_games_global::choose_prefix() {
    account_string = account_prefix(engine(), static_cast<int>(account_name_is), true);
}

void remote_more_games_global::fetch() {
    // Other platforms send no request and keep the link that select_links chose. An empty prefix,
    // from an unknown account or an undeployed host, ends here too.
    if (bv::platform(engine()).kind() != bv::PlatformKind::android || account_string.empty()) return;
    serverUrl = account_string + std::to_string(random_int(1, 3)) + ".html";
    if (running_) stop_routine(running_);
    running_ = start_routine(request());
}

// The result of take_link is dropped because the next scene load fetches again whether or not this
// one succeeded.
bv::Routine remote_more_games_global::request() {
    const std::string url = serverUrl;
    bv::HttpResponse r = co_await bv::http_get(engine(), url, body_options());
    (void)take_link(r, url);
}

}  // namespace game
