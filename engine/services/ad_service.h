// The ad service the game talks to, reached with ads(engine): consent, start-up, banners,
// interstitials, rewarded videos and ad removal, plus the hooks that hand requests to the game's
// own house ads when no network ad can be shown. No ad network exists on the desktop, so the
// default facade records every call (trace kind "ad", and calls()) and never has a network ad
// ready: interstitial requests raise the house interstitial while the device is reachable, and
// every banner request shows the house banner.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

class Engine;
class Trace;

// Mediation identifiers, in mediation order.
enum class AdNetwork { admob = 0, vungle, adcolony, chartboost, vendor, heyzap, applovin, facebook, mopub, ironsource };

[[nodiscard]] std::string_view ad_network_name(AdNetwork network);
// The advertiser keys scenes may pass ("admob", "chartboost", ...); anything else asks any network.
[[nodiscard]] std::optional<AdNetwork> ad_network_for_key(std::string_view key);

// The facade's events: subscribers add themselves when enabled and remove themselves when
// disabled; raising one with no subscribers does nothing.
class AdEvent {
public:
    using Handler = std::function<void()>;
    int add(Handler handler);
    void remove(int id);
    void raise();
    [[nodiscard]] bool has_subscribers() const { return !handlers_.empty(); }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_id_ = 1;
};

// The delegate types of the events (no arguments, no result).
using Show_Custom_Interstitial = AdEvent::Handler;
using Hide_Custom_Banner = AdEvent::Handler;
using Show_Custom_Banner = AdEvent::Handler;

class AdService {
public:
    enum class BannerPosition { bottom, top };
    enum class BannerSize { smart, standard };
    // completed, network name
    using RewardedVideoDone = std::function<void(bool completed, const std::string& network)>;

    virtual ~AdService() = default;

    // Consent lives in the settings key "UserConsent": 1 given, 2 refused, missing never asked.
    // Until it has been asked, consent counts as not given.
    static constexpr std::string_view kConsentKey = "UserConsent";
    [[nodiscard]] bool consent_was_set() const;
    [[nodiscard]] bool consent_given() const;
    virtual void set_consent(bool granted);
    // Networks start loading ads; once a run, after consent.
    virtual void initialize();
    [[nodiscard]] bool initialized() const { return initialized_; }

    virtual void show_banner(BannerPosition position, BannerSize size);
    virtual void hide_banner();
    // Nothing is awaited: the facade shows an ad when it can.
    virtual void show_interstitial(std::optional<AdNetwork> network);

    // False once ads were removed ("RemoveAds" present and not 0).
    [[nodiscard]] bool can_show_ads() const;
    [[nodiscard]] virtual bool rewarded_video_available() const { return false; }
    // The callback fires once, after the video closes.
    virtual void show_rewarded_video(RewardedVideoDone done);
    // true writes "RemoveAds" = 1 and hides the banner; false writes 0.
    virtual void remove_ads(bool remove);

    // The custom-ad hooks.
    bool canShowAdvertisementBanner = false;
    AdEvent On_Show_Custom_Interstitial;
    AdEvent On_Hide_Custom_Banner;
    AdEvent On_Show_Custom_Banner;
    void show_custom_inst();
    void show_custom_banner();
    void hide_custom_banner();
    // Raises the house interstitial only while the device has any network reachability.
    void ShowCustomInterstitialAd();
    [[nodiscard]] bool is_internet_avail() const;
    // Whether a network banner is up (the house banner then stays hidden).
    [[nodiscard]] bool banner_on_screen() const { return banner_on_screen_; }

    // Done by ads(engine) before every use: settings, reachability and the trace.
    void attach(Engine& engine) { engine_ = &engine; }

    // The recording default.
    static std::unique_ptr<AdService> make_default();

protected:
    // Whether a network has an ad of that kind ready (none on the desktop).
    [[nodiscard]] virtual bool interstitial_ready(std::optional<AdNetwork> network) const { return false; }
    // Shows a network's interstitial; false when there is none to show.
    virtual bool show_network_interstitial(std::optional<AdNetwork> network) { return false; }
    // A banner network for the next request, or none.
    [[nodiscard]] virtual std::optional<AdNetwork> next_banner_network() const { return std::nullopt; }

    virtual void record(std::string call, std::string detail = {}, std::string more = {});

    Engine* engine_ = nullptr;
    bool initialized_ = false;
    bool banner_on_screen_ = false;
};

// Records each call; a test can read back what was asked, and say what a rewarded video does.
class RecordingAdService : public AdService {
public:
    // "show_banner bottom smart", "hide_banner", "show_interstitial any", "show_custom_inst", ...
    [[nodiscard]] const std::vector<std::string>& calls() const { return calls_; }

    // What the next rewarded videos do: whether one is available, and how they end.
    void set_rewarded_video(bool available, bool completes, std::string network = "vendor");
    [[nodiscard]] bool rewarded_video_available() const override { return video_available_; }
    void show_rewarded_video(RewardedVideoDone done) override;

protected:
    void record(std::string call, std::string detail = {}, std::string more = {}) override;

private:
    std::vector<std::string> calls_;
    bool video_available_ = false;
    bool video_completes_ = false;
    std::string video_network_ = "vendor";
};

// The engine's ad service, attached to the engine.
[[nodiscard]] AdService& ads(Engine& engine);

}  // namespace bv
