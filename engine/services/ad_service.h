// The ad service the game talks to: banners and interstitials through one facade reached with
// ads(engine). The default records every call as a trace line of kind "ad" (and in calls()), so
// headless runs and tests can see what the game asked for without any ad network.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

class Engine;
class Settings;
class Trace;

// Mediation identifiers, in mediation order.
enum class AdNetwork { admob = 0, vungle, adcolony, chartboost, vendor, heyzap, applovin, facebook, mopub, ironsource };

[[nodiscard]] std::string_view ad_network_name(AdNetwork network);
// The advertiser keys scenes may pass ("admob", "chartboost", ...); anything else asks any network.
[[nodiscard]] std::optional<AdNetwork> ad_network_for_key(std::string_view key);

class AdService {
public:
    enum class BannerPosition { bottom, top };
    enum class BannerSize { smart, standard };

    virtual ~AdService() = default;

    // Consent lives in the settings key "UserConsent": 1 given, 2 refused, missing never asked.
    // Until it has been asked, consent counts as not given.
    static constexpr std::string_view kConsentKey = "UserConsent";
    [[nodiscard]] bool consent_was_set() const;
    [[nodiscard]] bool consent_given() const;
    virtual void set_consent(bool granted) = 0;
    // Networks start loading ads; once a run, after consent.
    virtual void initialize() = 0;
    [[nodiscard]] bool initialized() const { return initialized_; }

    virtual void show_banner(BannerPosition position, BannerSize size) = 0;
    virtual void hide_banner() = 0;
    // Nothing is awaited: the facade shows an ad when it can.
    virtual void show_interstitial(std::optional<AdNetwork> network) = 0;

    // Where the default writes its lines; set by ads(engine) before every use.
    void attach_trace(Trace* trace) { trace_ = trace; }
    // Where consent is kept; set by ads(engine) before every use.
    void attach_settings(Settings* settings) { settings_ = settings; }

    // The recording default.
    static std::unique_ptr<AdService> make_default();

protected:
    Trace* trace_ = nullptr;
    Settings* settings_ = nullptr;
    bool initialized_ = false;
};

// Records each call; a test can read back what was asked.
class RecordingAdService : public AdService {
public:
    void show_banner(BannerPosition position, BannerSize size) override;
    void hide_banner() override;
    void show_interstitial(std::optional<AdNetwork> network) override;
    void set_consent(bool granted) override;
    void initialize() override;

    // "set_consent granted", "set_consent refused", "initialize",
    // "show_banner bottom smart", "hide_banner", "show_interstitial any", "show_interstitial admob".
    [[nodiscard]] const std::vector<std::string>& calls() const { return calls_; }

private:
    void record(std::string call, std::string detail, std::string more = {});
    std::vector<std::string> calls_;
};

// The engine's ad service, with its trace attached.
[[nodiscard]] AdService& ads(Engine& engine);

}  // namespace bv
