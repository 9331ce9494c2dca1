/*
 * Turns requests for ads into recorded calls and keeps the player's consent in the settings. Each
 * recording method passes its name and arguments to record(), which appends a text line to the
 * call list and, when a trace is attached, emits an "ad" event. Callers come in through ads(),
 * which attaches the engine's trace and settings first.
 */
#include "engine/services/ad_service.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/services/settings.h"

namespace bv {

namespace {
// Indexed by the value of AdNetwork, so the order must match the enum: vendor is 4 and so is its
// name here.
constexpr std::array<std::string_view, 10> kNetworkNames = {
    "admob", "vungle", "adcolony", "chartboost", "vendor", "heyzap", "applovin", "facebook", "mopub", "ironsource"};
}

std::string_view ad_network_name(AdNetwork network) {
    const auto i = static_cast<std::size_t>(network);
    // A value outside the enum gives "?" instead of reading past the table.
    return i < kNetworkNames.size() ? kNetworkNames[i] : std::string_view("?");
}

// The match is exact. Keys such as "vungle" or "mopub" name a network in the table above but still
// give nullopt, which show_interstitial records as "any".
std::optional<AdNetwork> ad_network_for_key(std::string_view key) {
    // Only these keys pick a network; the rest of the mediation is reached by order.
    if (key == "admob") return AdNetwork::admob;
    if (key == "chartboost") return AdNetwork::chartboost;
    if (key == "facebook") return AdNetwork::facebook;
    if (key == "heyzap") return AdNetwork::heyzap;
    if (key == "applovin") return AdNetwork::applovin;
    if (key == "vendor") return AdNetwork::vendor;
    return std::nullopt;
}

bool AdService::consent_was_set() const { return settings_ && settings_->has_key(kConsentKey); }

// A missing key reads as 0 and a refusal is stored as 2, so neither counts as consent; without
// settings the answer is also false.
bool AdService::consent_given() const { return settings_ && settings_->get_int(kConsentKey, 0) == 1; }

std::unique_ptr<AdService> AdService::make_default() { return std::make_unique<RecordingAdService>(); }

void RecordingAdService::record(std::string call, std::string detail, std::string more) {
    std::string line = call;
    if (!detail.empty()) line += " " + detail;
    if (!more.empty()) line += " " + more;
    calls_.push_back(line);
    // The call list is filled before this test, so calls() works without a trace.
    if (!trace_) return;
    bv::OrderedJson fields = {{"call", call}};
    // The trace names the arguments by call: "show_banner bottom smart" becomes position "bottom"
    // and size "smart". Calls not listed here carry only their name.
    if (call == "show_banner") {
        fields["position"] = detail;
        fields["size"] = more;
    } else if (call == "show_interstitial") {
        fields["network"] = detail;
    } else if (call == "set_consent") {
        fields["consent"] = detail;
    }
    trace_->emit("ad", fields);
}

void RecordingAdService::show_banner(BannerPosition position, BannerSize size) {
    record("show_banner", position == BannerPosition::bottom ? "bottom" : "top",
           size == BannerSize::smart ? "smart" : "standard");
}

void RecordingAdService::hide_banner() { record("hide_banner", {}); }

void RecordingAdService::show_interstitial(std::optional<AdNetwork> network) {
    record("show_interstitial", network ? std::string(ad_network_name(*network)) : "any");
}

void RecordingAdService::set_consent(bool granted) {
    // A refusal is stored as 2, not left out, so consent_was_set() turns true after either answer.
    if (settings_) settings_->set_int(kConsentKey, granted ? 1 : 2);
    record("set_consent", granted ? "granted" : "refused");
}

void RecordingAdService::initialize() {
    initialized_ = true;
    record("initialize", {});
}

// Attaches on every call, so the service has its trace and settings whichever caller comes first.
AdService& ads(Engine& engine) {
    AdService& service = engine.services().get<AdService>();
    service.attach_trace(&engine.trace());
    service.attach_settings(&engine.settings());
    return service;
}

}  // namespace bv
