#include "engine/services/ad_service.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/services/platform.h"

namespace bv {

namespace {
constexpr std::array<std::string_view, 10> kNetworkNames = {
    "admob", "vungle", "adcolony", "chartboost", "vendor", "heyzap", "applovin", "facebook", "mopub", "ironsource"};

constexpr std::string_view kRemoveAds = "RemoveAds";
}  // namespace

std::string_view ad_network_name(AdNetwork network) {
    const auto i = static_cast<std::size_t>(network);
    return i < kNetworkNames.size() ? kNetworkNames[i] : std::string_view("?");
}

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

// ---- events

int AdEvent::add(Handler handler) {
    const int id = next_id_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void AdEvent::remove(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void AdEvent::raise() {
    // A handler may subscribe or unsubscribe while it runs: raise over a copy.
    const std::vector<std::pair<int, Handler>> now = handlers_;
    for (const auto& [id, handler] : now)
        if (handler) handler();
}

// ---- the facade

std::unique_ptr<AdService> AdService::make_default() { return std::make_unique<RecordingAdService>(); }

bool AdService::consent_was_set() const { return engine_ && engine_->settings().has_key(kConsentKey); }

bool AdService::consent_given() const { return engine_ && engine_->settings().get_int(kConsentKey, 0) == 1; }

void AdService::set_consent(bool granted) {
    if (engine_) engine_->settings().set_int(kConsentKey, granted ? 1 : 2);
    record("set_consent", granted ? "granted" : "refused");
}

void AdService::initialize() {
    initialized_ = true;
    record("initialize");
}

bool AdService::can_show_ads() const {
    if (!engine_) return true;
    const Settings& s = engine_->settings();
    return !s.has_key(kRemoveAds) || s.get_int(kRemoveAds) == 0;
}

bool AdService::is_internet_avail() const {
    if (!engine_) return false;
    return platform(*engine_).network_reachability() != NetworkReachability::not_reachable;
}

void AdService::show_custom_inst() {
    record("show_custom_inst");
    On_Show_Custom_Interstitial.raise();
}

void AdService::show_custom_banner() {
    record("show_custom_banner");
    On_Show_Custom_Banner.raise();
}

void AdService::hide_custom_banner() {
    record("hide_custom_banner");
    On_Hide_Custom_Banner.raise();
}

void AdService::ShowCustomInterstitialAd() {
    if (is_internet_avail()) show_custom_inst();
}

void AdService::show_banner(BannerPosition position, BannerSize size) {
    record("show_banner", position == BannerPosition::bottom ? "bottom" : "top",
           size == BannerSize::smart ? "smart" : "standard");
    if (!can_show_ads()) return;
    // A network banner only when one is found and network banners are allowed at all; a network
    // that reports failure would be followed by the next one (none here).
    if (std::optional<AdNetwork> network = next_banner_network(); network && canShowAdvertisementBanner) {
        hide_custom_banner();
        banner_on_screen_ = true;
        return;
    }
    show_custom_banner();
    banner_on_screen_ = false;
}

void AdService::hide_banner() {
    record("hide_banner");
    hide_custom_banner();
    banner_on_screen_ = false;
}

void AdService::show_interstitial(std::optional<AdNetwork> network) {
    record("show_interstitial", network ? std::string(ad_network_name(*network)) : "any");
    if (!can_show_ads()) return;
    if (network && interstitial_ready(network)) {
        show_network_interstitial(network);
        return;
    }
    if (!interstitial_ready(std::nullopt) && is_internet_avail()) {
        show_custom_inst();
        return;
    }
    show_network_interstitial(std::nullopt);
}

void AdService::show_rewarded_video(RewardedVideoDone done) {
    record("show_rewarded_video");
    if (done) done(false, std::string());
}

void AdService::remove_ads(bool remove) {
    record("remove_ads", remove ? "yes" : "no");
    if (engine_) engine_->settings().set_int(kRemoveAds, remove ? 1 : 0);
    if (remove) hide_banner();
}

void AdService::record(std::string call, std::string detail, std::string more) {
    if (!engine_) return;
    OrderedJson fields = {{"call", call}};
    if (call == "show_banner") {
        fields["position"] = detail;
        fields["size"] = more;
    } else if (call == "show_interstitial") {
        fields["network"] = detail;
    } else if (call == "set_consent") {
        fields["consent"] = detail;
    } else if (!detail.empty()) {
        fields["detail"] = detail;
    }
    engine_->trace().emit("ad", fields);
}

// ---- the recording default

void RecordingAdService::record(std::string call, std::string detail, std::string more) {
    std::string line = call;
    if (!detail.empty()) line += " " + detail;
    if (!more.empty()) line += " " + more;
    calls_.push_back(line);
    AdService::record(std::move(call), std::move(detail), std::move(more));
}

void RecordingAdService::set_rewarded_video(bool available, bool completes, std::string network) {
    video_available_ = available;
    video_completes_ = completes;
    video_network_ = std::move(network);
}

void RecordingAdService::show_rewarded_video(RewardedVideoDone done) {
    record("show_rewarded_video");
    if (!done) return;
    const bool shown = video_available_;
    done(shown && video_completes_, shown ? video_network_ : std::string());
}

AdService& ads(Engine& engine) {
    AdService& service = engine.services().get<AdService>();
    service.attach(engine);
    return service;
}

}  // namespace bv
