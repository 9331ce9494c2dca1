/*
 * Sets up an engine and an HTTPS server for the promotion feed, then drives frames until its
 * downloads are over. The constructor writes the hosts and the certificate before place_feed() can
 * run, because placing the object already starts the requests; the replies a test wants must be
 * served by then too. run_until_settled() advances through step(), so its frames also count
 * towards the frame total and the longest frame time.
 */
#include "game/promotion/feed_fixture.h"

#include <filesystem>
#include <thread>

#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/statics.h"
#include "engine/services/http.h"
#include "game/promotion/Get_Data_From_Server.h"
#include "game/promotion/promotion_deployment.h"

namespace game::test {

FeedTest::FeedTest() {
    // Process statics and the time scale are not held by one engine, so they are reset before and
    // after a test to keep one test's state out of the next.
    bv::reset_process_statics();
    bv::Engine::set_time_scale(1.0f);
    engine.trace().keep_in_memory(true);
    engine.services().get<bv::Content>().add_root(std::filesystem::path(BV_SOURCE_DIR) / "tests" / "content");
    bv::Settings& s = engine.settings();
    s.set_string(promotion::kLocalHostSetting, server.host());
    s.set_string(promotion::kGlobalHostSetting, server.host());
    s.set_string(promotion::kCountryUrlSetting, server.url(kGeo));
    bv::http(engine).set_ca_file(bv::test::HttpsServer::ca_file());
    // A stalled reply gives up after a second, not the game's fifteen.
    bv::http(engine).cap_timeouts(1000, 1000);
}

FeedTest::~FeedTest() {
    bv::reset_process_statics();
    bv::Engine::set_time_scale(1.0f);
}

std::string FeedTest::inst_link(int n) { return "https://play.example/store?id=app." + std::to_string(n); }

void FeedTest::serve_whole_feed() {
    std::string list;
    for (int n = 1; n <= 8; ++n) {
        // Odd entries end in a comma and even ones in a line break, giving
        // "app.1,app.2\napp.3,..." so that one body exercises both separators.
        list += inst_link(n) + (n % 2 ? "," : "\n");
        server.set(inst_path(std::to_string(n) + ".jpg"), bv::test::jpeg_route(bv::test::make_jpeg(10 + n, 6)));
    }
    server.set(kInstList, bv::test::text_route(list));
    // One list carries both halves: entries 1 to 5 are the links and entries 6 to 10 the names in
    // the same order, so name n is entry n + 5.
    server.set(kNativeList,
               bv::test::text_route("https://play.example/store?id=native.1,https://play.example/store?id=native.2\n"
                                    "https://play.example/store?id=native.3,https://play.example/store?id=native.4,"
                                    "https://play.example/store?id=native.5\nRange Master,Sky Pilot,Drift King,"
                                    "Tower Builder,Deep Diver\n"));
    for (int n = 1; n <= 5; ++n)
        server.set(native_path(std::to_string(n) + ".jpg"),
                   bv::test::jpeg_route(bv::test::make_jpeg(20 + n, 4, 20, 180, 40)));
    server.set(kGeo, bv::test::text_route(R"({"country_code":"NO","country_name":"Norway","city":"Oslo"})",
                                          "application/json"));
}

Get_Data_From_Server& FeedTest::place_feed() {
    std::shared_ptr<const bv::Template> t = engine.services().get<bv::Content>().load_template("ads_obj");
    bv::GameObject& o = bv::instantiate(engine, *t, bv::Vec3{0.0f}, bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    feed = o.get_component<Get_Data_From_Server>();
    return *feed;
}

void FeedTest::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Only engine.step() is timed, which keeps the sleeps of run_until_settled() out of the
        // measurement. Game time advances by 1/60 s however long the frame really took.
        const auto began = std::chrono::steady_clock::now();
        engine.step(1.0 / 60.0);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        longest_frame_ms_ = std::max(longest_frame_ms_, ms);
        ++frames_;
    }
}

void FeedTest::run_until_settled(double limit) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    bv::HttpClient& client = bv::http(engine);
    // Quiet for a few frames in a row: a routine that just got its reply asks for the next
    // thing in the frame after.
    int quiet = 0;
    while (std::chrono::steady_clock::now() < end && quiet < 5) {
        step();
        // Client and server must both be idle in the same frame, and one busy frame starts the
        // count again from 0. Reaching the time limit just ends the loop without failing the test.
        quiet = client.in_flight() == 0 && server.answering() == 0 ? quiet + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    step(3);
}

std::vector<bv::Json> FeedTest::http_lines(const std::string& event) {
    std::vector<bv::Json> out;
    for (bv::Json& line : engine.trace().of_kind("http"))
        if (line.value("event", "") == event) out.push_back(std::move(line));
    return out;
}

}  // namespace game::test
