/*
 * Starts menu scenes with the promotion hosts pointed at a local HTTPS server, and supplies the
 * feed those scenes show. A test usually calls serve_feed(), then place_feed(), then loads a
 * scene; launch() can be called again for a fresh start within one test. The URLs the game opened
 * are read back from the engine's trace.
 */
#include "game/promotion/house_ads_scene.h"

#include <chrono>
#include <thread>

#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/services/http.h"
#include "engine/services/settings.h"
#include "game/promotion/Get_Data_From_Server.h"
#include "game/promotion/promotion_deployment.h"

namespace game::test {

HouseAdsScene::HouseAdsScene() { launch(); }

void HouseAdsScene::launch() {
    // This comes first because the settings and HTTP options below belong to the engine it leaves
    // in place. The feed pointer is cleared since it would refer to an object from before the
    // relaunch.
    relaunch();
    feed = nullptr;
    bv::Settings& s = engine->settings();
    s.set_string(promotion::kLocalHostSetting, server.host());
    s.set_string(promotion::kGlobalHostSetting, server.host());
    s.set_string("network", "via_lan");
    s.set_int("first_time", 1);
    s.set_int("language_selected", 1);
    bv::http(*engine).set_ca_file(bv::test::HttpsServer::ca_file());
    bv::http(*engine).cap_timeouts(1000, 1000);
}

void HouseAdsScene::serve_feed(const std::vector<std::pair<int, std::string>>& inst_override,
                               const std::vector<std::pair<int, std::string>>& native_override) {
    // The first override with number n wins, otherwise the generated link is used. An override {3,
    // link} changes only link 3; picture 3 is served as usual.
    auto pick = [](const std::vector<std::pair<int, std::string>>& o, int n, std::string made) {
        for (const auto& [i, link] : o)
            if (i == n) return link;
        return made;
    };
    std::string list;
    for (int n = 1; n <= 8; ++n) {
        list += pick(inst_override, n, inst_link(n)) + "\n";
        server.set("/inst/" + std::to_string(n) + ".jpg", bv::test::jpeg_route(bv::test::make_jpeg(10 + n, 6)));
    }
    server.set("/inst/inst_links.html", bv::test::text_route(list));
    std::string native;
    for (int n = 1; n <= 5; ++n) native += pick(native_override, n, native_link(n)) + ",";
    // The comma after the fifth link separates it from the first name, so the body splits into ten
    // entries, five links and then five names. Names are read from index 1.
    for (int n = 1; n <= 5; ++n) native += std::string(kNativeNames[n]) + (n < 5 ? "," : "\n");
    server.set("/bv00/native/native_links_bv00.html", bv::test::text_route(native));
    for (int n = 1; n <= 5; ++n)
        server.set("/bv00/native/" + std::to_string(n) + ".jpg",
                   bv::test::jpeg_route(bv::test::make_jpeg(20 + n, 4, 20, 180, 40)));
}

Get_Data_From_Server& HouseAdsScene::place_feed() {
    std::shared_ptr<const bv::Template> t = engine->services().get<bv::Content>().load_template("ads_obj");
    bv::GameObject& o = bv::instantiate(*engine, *t, bv::Vec3{0.0f}, bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    feed = o.get_component<Get_Data_From_Server>();
    // Waiting here lets callers use the downloaded pictures as soon as this returns, provided
    // serve_feed() ran before.
    settle();
    return *feed;
}

void HouseAdsScene::settle(double limit) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    bv::HttpClient& client = bv::http(*engine);
    int quiet = 0;
    while (std::chrono::steady_clock::now() < end && quiet < 5) {
        step();
        // Five idle frames in a row are needed, because a finished reply may lead to another
        // request a frame later.
        quiet = client.in_flight() == 0 && server.answering() == 0 ? quiet + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    step(3);
}

std::vector<std::string> HouseAdsScene::urls_opened() {
    std::vector<std::string> out;
    for (const bv::Json& line : engine->trace().of_kind("url")) out.push_back(line.value("url", ""));
    return out;
}

}  // namespace game::test
