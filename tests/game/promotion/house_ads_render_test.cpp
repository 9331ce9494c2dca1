// The house interstitial and the house banner drawn offscreen through Mesa: the interstitial
// fills the screen with the picture downloaded from the local test server, with its buttons on
// it; the banner strip shows the feed's icon beside the app's name.
#include "app/types.h"
#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/core/game_object.h"
#include "engine/services/ad_service.h"
#include "engine/world/ui/ui_rect.h"
#include "game/menus/on_screen.h"
#include "game/promotion/Get_Data_From_Server.h"
#include "game/promotion/custom_banner_timer.h"
#include "game/promotion/house_ads_scene.h"
#include "render/gl_objects.h"
#include "render/renderer.h"
#include "support/https_server.h"

namespace game::test {
namespace {

class HouseAdsPicture : public OnScreen<HouseAdsScene> {
protected:
    // The share of pixels inside the object's rectangle that pass `is`.
    template <class Pred>
    double share(const bv::RgbaImage& img, const std::string& path, Pred is) {
        const bv::ScreenRect r = bv::ui_screen_rect(object(path));
        int hit = 0, all = 0;
        for (int y = static_cast<int>(r.y) + 2; y < static_cast<int>(r.y + r.height) - 2; ++y)
            for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.x + r.width) - 2; ++x) {
                ++all;
                hit += is(img.at(x, img.height - 1 - y)) ? 1 : 0;
            }
        return all ? static_cast<double>(hit) / all : 0.0;
    }
};

// The test server's pictures: interstitials are red, icons green.
bool red(const std::uint8_t* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; }
bool green(const std::uint8_t* p) { return p[1] > 130 && p[0] < 90 && p[2] < 100; }

TEST_F(HouseAdsPicture, TheInterstitialShowsTheDownloadedPicture) {
    serve_feed();
    place_feed();
    for (auto [w, h] : {std::pair{1280, 800}, std::pair{800, 480}, std::pair{1680, 720}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        engine->set_screen_size(w, h);
        load("main_menu");
        step();
        bv::ads(*engine).show_interstitial(std::nullopt);
        step();
        ASSERT_TRUE(shown("/Menu/HouseAds/Interstitial"));
        const bv::RgbaImage img = draw();
        // The picture covers the screen above the button frame; the buttons are drawn on it.
        EXPECT_GT(share(img, "/Menu/HouseAds/Interstitial", red), 0.6);
        EXPECT_LT(share(img, "/Menu/HouseAds/Interstitial/Install", red), 0.1);
        EXPECT_LT(share(img, "/Menu/HouseAds/Interstitial/Privacy", red), 0.1);
        // The fallback before the feed is not red at all.
        Get_Data_From_Server::inst_counter = 0;
        bv::ads(*engine).show_interstitial(std::nullopt);
        step();
        EXPECT_LT(share(draw(), "/Menu/HouseAds/Interstitial", red), 0.05);
        Get_Data_From_Server::inst_counter = 1;
    }
}

TEST_F(HouseAdsPicture, TheBannerShowsTheFeedsIconAndName) {
    serve_feed();
    place_feed();
    load("main_menu");
    // The feed's apps are copied on the banner's first frame and shown from its next step on.
    step(4 * 60);
    ASSERT_TRUE(shown("/Menu/AdArea/HouseBanner"));
    const bv::RgbaImage img = draw();
    EXPECT_GT(share(img, "/Menu/AdArea/HouseBanner/Icon", green), 0.8);
    const auto white = [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    EXPECT_GT(share(img, "/Menu/AdArea/HouseBanner/Name", white), 0.02) << "the app's name is drawn";
    EXPECT_GT(share(img, "/Menu/AdArea/HouseBanner/Install", white), 0.02);
}

}  // namespace
}  // namespace game::test
