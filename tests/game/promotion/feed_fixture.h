// The promotion feed against a real local HTTPS server: a fresh engine whose promotion hosts and
// country service point at the server (settings), the server's certificate trusted, the
// "ads_obj" template placed, and frames stepped at 1/60 s while the replies come in, with the
// longest frame measured.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "support/https_server.h"

namespace game {
class Get_Data_From_Server;
}

namespace game::test {

class FeedTest : public ::testing::Test {
public:
    FeedTest();
    ~FeedTest() override;

    // The feed's resources on the test server.
    static std::string inst_path(const std::string& file) { return "/inst/" + file; }
    static std::string native_path(const std::string& file) { return "/bv00/native/" + file; }
    static constexpr const char* kNativeList = "/bv00/native/native_links_bv00.html";
    static constexpr const char* kInstList = "/inst/inst_links.html";
    static constexpr const char* kGeo = "/geo";

    // Eight interstitial links "https://play.example/store?id=app.N" and pictures N.jpg of width
    // 10 + N; the native list of five links and names with icons n.jpg of width 20 + n; a country.
    void serve_whole_feed();
    [[nodiscard]] static std::string inst_link(int n);

    // Places the feed (its awake() starts every request).
    Get_Data_From_Server& place_feed();
    // Steps frames until no request is in flight and the server answers nothing (at most
    // `limit` seconds of real time), then a few more.
    void run_until_settled(double limit = 10.0);
    void step(int frames = 1);

    [[nodiscard]] double longest_frame_ms() const { return longest_frame_ms_; }
    [[nodiscard]] int frames() const { return frames_; }
    [[nodiscard]] std::vector<bv::Json> http_lines(const std::string& event);

    bv::LogCapture log;
    bv::test::HttpsServer server;
    bv::Engine engine;
    Get_Data_From_Server* feed = nullptr;

private:
    double longest_frame_ms_ = 0.0;
    int frames_ = 0;
};

}  // namespace game::test
