// The shipped menu and level scenes with the promotion feed against a real local HTTPS server:
// the feed's hosts point at the server (settings), its certificate is trusted, the device counts
// as online, and the "ads_obj" feed is placed and given time to fetch before a scene loads.
#pragma once

#include <string>
#include <vector>

#include "game/menus/menu_scene.h"
#include "support/https_server.h"

namespace game {
class Get_Data_From_Server;
}

namespace game::test {

class HouseAdsScene : public MenuScene {
protected:
    HouseAdsScene();

    // relaunch() and the settings that point the feed at the server.
    void launch();

    // Interstitial links "https://play.example/details?id=" + inst_package(n) for n = 1..8 and
    // their pictures N.jpg (width 10 + N); five native apps with icons n.jpg (width 20 + n) and
    // names kNativeNames. A link given in `inst_override` or `native_override` (index n) stands
    // in for the made-up one.
    void serve_feed(const std::vector<std::pair<int, std::string>>& inst_override = {},
                    const std::vector<std::pair<int, std::string>>& native_override = {});
    [[nodiscard]] static std::string inst_package(int n) { return "com.maker.inst" + std::to_string(n); }
    [[nodiscard]] static std::string inst_link(int n) { return "https://play.example/details?id=" + inst_package(n); }
    [[nodiscard]] static std::string native_link(int n) {
        return "https://play.example/details?id=com.maker.native" + std::to_string(n);
    }
    static constexpr const char* kNativeNames[] = {"",           "Range Master",  "Sky Pilot",
                                                   "Drift King", "Tower Builder", "Deep Diver"};

    // Places the feed and steps until its requests are answered.
    Get_Data_From_Server& place_feed();
    void settle(double limit = 10.0);

    // "url" lines of the trace, in order.
    [[nodiscard]] std::vector<std::string> urls_opened();

    bv::test::HttpsServer server;
    Get_Data_From_Server* feed = nullptr;
};

}  // namespace game::test
