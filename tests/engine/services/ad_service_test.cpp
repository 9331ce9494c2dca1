// The ad facade: no network ad is ever ready here, so interstitial requests raise the house
// interstitial while the device is reachable and banners are always the house banner; removed ads
// drop every request; consent and removal go to their settings keys.
#include "engine/services/ad_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace bv {
namespace {

using ::testing::ElementsAre;

// Fixture that reaches the facade through its engine and counts the house ad events with handlers
// that only add one. The tests compare these counts with the facade's own list of calls.
class AdFacade : public ::testing::Test {
protected:
    AdFacade() {
        engine.trace().keep_in_memory(true);
        // Makes the device count as reachable, which house interstitials need; the offline test
        // overrides it.
        engine.settings().set_string("network", "via_lan");
        facade = dynamic_cast<RecordingAdService*>(&ads(engine));
        inst = facade->On_Show_Custom_Interstitial.add([this] { ++interstitials; });
        shown = facade->On_Show_Custom_Banner.add([this] { ++banners_shown; });
        hidden = facade->On_Hide_Custom_Banner.add([this] { ++banners_hidden; });
    }
    Engine engine;
    RecordingAdService* facade = nullptr;
    // The ids returned by add(), which remove() takes to unsubscribe a handler. They are not
    // counts; those follow below.
    int inst = 0, shown = 0, hidden = 0;
    int interstitials = 0, banners_shown = 0, banners_hidden = 0;
};

TEST_F(AdFacade, HouseAdsStandInForNetworkAds) {
    ASSERT_NE(facade, nullptr);
    facade->show_interstitial(std::nullopt);
    facade->show_interstitial(AdNetwork::admob);
    // An unknown key selects no particular network, so this request is recorded as "any", like the
    // one with nullopt.
    facade->show_interstitial(ad_network_for_key("no-such-network"));
    EXPECT_EQ(interstitials, 3);
    facade->show_banner(AdService::BannerPosition::bottom, AdService::BannerSize::smart);
    EXPECT_EQ(banners_shown, 1);
    facade->hide_banner();
    EXPECT_EQ(banners_hidden, 1);
    // Each request is followed by the house ad it led to: three interstitials, one banner and one
    // hide make five pairs, ten entries in order.
    EXPECT_THAT(facade->calls(),
                ElementsAre("show_interstitial any", "show_custom_inst", "show_interstitial admob", "show_custom_inst",
                            "show_interstitial any", "show_custom_inst", "show_banner bottom smart",
                            "show_custom_banner", "hide_banner", "hide_custom_banner"));
    // Every recorded call also leaves one "ad" line in the trace, so both hold ten.
    EXPECT_EQ(engine.trace().of_kind("ad").size(), facade->calls().size());
}

TEST_F(AdFacade, OfflineRaisesNoHouseInterstitial) {
    // Changed after the facade was created: reachability follows the current setting, not the one
    // at start-up.
    engine.settings().set_string("network", "not_reachable");
    facade->show_interstitial(std::nullopt);
    // Asking for the house interstitial directly is held back offline as well, not just the
    // request that falls back to it.
    facade->ShowCustomInterstitialAd();
    EXPECT_EQ(interstitials, 0);
    EXPECT_FALSE(facade->is_internet_avail());
    engine.settings().set_string("network", "via_carrier");
    facade->ShowCustomInterstitialAd();
    EXPECT_EQ(interstitials, 1);
}

TEST_F(AdFacade, RemovedAdsDropEveryRequest) {
    EXPECT_TRUE(facade->can_show_ads());
    facade->remove_ads(true);
    EXPECT_EQ(engine.settings().get_int("RemoveAds"), 1);
    // No banner had been shown before, yet the hide event is raised once all the same.
    EXPECT_EQ(banners_hidden, 1) << "removing hides the banner";
    EXPECT_FALSE(facade->can_show_ads());
    facade->show_interstitial(std::nullopt);
    facade->show_banner(AdService::BannerPosition::bottom, AdService::BannerSize::smart);
    EXPECT_EQ(interstitials, 0);
    EXPECT_EQ(banners_shown, 0);
    facade->remove_ads(false);
    // The default of -1 tells a stored 0 from a key that is missing.
    EXPECT_EQ(engine.settings().get_int("RemoveAds", -1), 0);
    EXPECT_TRUE(facade->can_show_ads());
}

TEST_F(AdFacade, ConsentIsKeptAndUnsubscribedHandlersHearNothing) {
    EXPECT_FALSE(facade->consent_was_set());
    EXPECT_FALSE(facade->consent_given());
    // A refusal is stored as 2, which keeps it apart from never having been asked:
    // consent_was_set() turns true while consent_given() stays false.
    facade->set_consent(false);
    EXPECT_EQ(engine.settings().get_int("UserConsent"), 2);
    EXPECT_TRUE(facade->consent_was_set());
    EXPECT_FALSE(facade->consent_given());
    facade->set_consent(true);
    EXPECT_TRUE(facade->consent_given());

    facade->On_Show_Custom_Interstitial.remove(inst);
    facade->show_custom_inst();
    EXPECT_EQ(interstitials, 0);
    // A handler may leave while the event is raised.
    int a = 0;
    // Declared before the handler because the handler captures it by reference and reads it only
    // when the event is raised, after add() has returned the id.
    int id = 0;
    id = facade->On_Show_Custom_Interstitial.add([&] {
        ++a;
        facade->On_Show_Custom_Interstitial.remove(id);
    });
    // The first raise runs the handler, which removes itself; the second finds it gone, so the
    // count stays at 1.
    facade->show_custom_inst();
    facade->show_custom_inst();
    EXPECT_EQ(a, 1);
}

TEST_F(AdFacade, RewardedVideoReportsOnce) {
    int reports = 0;
    // Starts as true so that the false checked below can only have come from the callback. No
    // frame is stepped in between, so the report arrives before the call returns.
    bool completed = true;
    facade->show_rewarded_video([&](bool done, const std::string&) {
        ++reports;
        completed = done;
    });
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(completed) << "no video is ready on the desktop";
    EXPECT_FALSE(facade->rewarded_video_available());
}

}  // namespace
}  // namespace bv
