// The main thread's longest frame while the whole promotion feed downloads (country, three lists,
// an interstitial picture of 640 x 360 and five icons of 128 x 128 from a local HTTPS server),
// next to the same frames with no download. Each iteration is one whole feed: frames are stepped
// at 1/60 s of game time with a 1 ms pause until every request has finished. Counters:
// longest_frame_ms (the worst frame seen over all iterations), mean_frame_ms, frames and
// frames_over_2ms (how many frames took longer than 2 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/types.h"
#include "bench/game_main.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/services/http.h"
#include "game/promotion/promotion_deployment.h"
#include "support/https_server.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void serve(bv::test::HttpsServer& server) {
    std::string list;
    for (int n = 1; n <= 8; ++n) {
        list += "https://play.example/store?id=app." + std::to_string(n) + ",";
        server.set("/inst/" + std::to_string(n) + ".jpg",
                   bv::test::jpeg_route(bv::test::make_jpeg(640, 360, 30 * n, 90, 160)));
    }
    server.set("/inst/inst_links.html", bv::test::text_route(list));
    std::string native;
    for (int n = 1; n <= 5; ++n) {
        native += "https://play.example/store?id=native." + std::to_string(n) + ",";
        server.set("/bv00/native/" + std::to_string(n) + ".jpg",
                   bv::test::jpeg_route(bv::test::make_jpeg(128, 128, 40 * n, 200, 60)));
    }
    native += "One,Two,Three,Four,Five";
    server.set("/bv00/native/native_links_bv00.html", bv::test::text_route(native));
    server.set("/geo", bv::test::text_route(R"({"country_code":"NO","country_name":"Norway"})"));
}

struct Frames {
    double longest_ms = 0.0;
    double total_ms = 0.0;
    int count = 0;
    int over_2ms = 0;
    void step(bv::Engine& e) {
        const auto began = std::chrono::steady_clock::now();
        e.step(kFrame);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        longest_ms = std::max(longest_ms, ms);
        if (ms > 2.0) ++over_2ms;
        total_ms += ms;
        ++count;
    }
};

// One run of the feed (or of the same scene without it) in a fresh engine.
void run(bv::test::HttpsServer& server, bool download, Frames& frames, benchmark::State& state) {
    bv::reset_process_statics();
    bv::Engine engine;
    bv::Settings& s = engine.settings();
    s.set_string(game::promotion::kLocalHostSetting, server.host());
    s.set_string(game::promotion::kGlobalHostSetting, server.host());
    s.set_string(game::promotion::kCountryUrlSetting, server.url("/geo"));
    bv::http(engine).set_ca_file(bv::test::HttpsServer::ca_file());
    bv::SceneManager::of(engine).load_scene_now("harness");
    engine.step(kFrame);
    if (download) {
        auto t = engine.services().get<bv::Content>().load_template("ads_obj");
        bv::instantiate(engine, *t, bv::Vec3{0.0f}, bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    }
    // Until the feed has had its replies (or as many frames as that takes, without a feed).
    int quiet = 0;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int stepped = 0;
    while (std::chrono::steady_clock::now() < give_up) {
        frames.step(engine);
        ++stepped;
        const bool idle = bv::http(engine).in_flight() == 0 && server.answering() == 0;
        quiet = idle ? quiet + 1 : 0;
        if ((download && quiet >= 5) || (!download && stepped >= 60)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (download && quiet < 5) state.SkipWithError("the feed never settled");
}

void report(benchmark::State& state, const Frames& f) {
    state.counters["longest_frame_ms"] = f.longest_ms;
    state.counters["mean_frame_ms"] = f.count ? f.total_ms / f.count : 0.0;
    state.counters["frames"] = f.count;
    state.counters["frames_over_2ms"] = f.over_2ms;
}

void BM_FramesWhileTheFeedDownloads(benchmark::State& state) {
    bv::set_log_echo(false);
    bv::test::HttpsServer server;
    serve(server);
    Frames frames;
    for (auto _ : state) run(server, true, frames, state);
    report(state, frames);
}

void BM_FramesWithNoDownload(benchmark::State& state) {
    bv::set_log_echo(false);
    bv::test::HttpsServer server;
    Frames frames;
    for (auto _ : state) run(server, false, frames, state);
    report(state, frames);
}

BENCHMARK(BM_FramesWhileTheFeedDownloads)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FramesWithNoDownload)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BV_GAME_BENCHMARK_MAIN()
