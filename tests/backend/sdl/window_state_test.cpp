// The first window's size for a display, and the size and state kept between runs in a file.
#include "backend/sdl/window_state.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

TEST(WindowState, FirstWindowIsSixteenByTenAndFitsTheUsableArea) {
    struct Case {
        int usable_w, usable_h;
        WindowBorders borders;
        int w, h;
    };
    const Case cases[] = {
        {1920, 1050, {}, 1280, 800},                       // room to spare: the preferred size
        {1280, 800, {}, 1280, 800},                        // exactly room
        {1280, 800, {30, 1, 1, 1}, 1216, 760},             // an 800-pixel display with a title bar
        {1366, 728, {28, 0, 0, 0}, 1120, 700},             // a laptop with a panel
        {800, 480, {}, 768, 480},                          // the smallest phone-like screen
        {1024, 768, {24, 2, 2, 2}, 1008, 630},             // 4:3
        {100, 50, {}, kMinWindowWidth, kMinWindowHeight},  // never below the minimum
        {0, 0, {}, 1280, 800},                             // no display size known
    };
    for (const Case& c : cases) {
        const WindowState s = fit_first_window(c.usable_w, c.usable_h, c.borders);
        EXPECT_EQ(s.width, c.w) << c.usable_w << "x" << c.usable_h;
        EXPECT_EQ(s.height, c.h) << c.usable_w << "x" << c.usable_h;
        EXPECT_FALSE(s.fullscreen);
        if (s.width > kMinWindowWidth) EXPECT_EQ(s.width * 10, s.height * 16);
    }
    // A remembered size from a bigger display shrinks to this one, keeping its state.
    EXPECT_EQ(clamp_to_display({2400, 1500, true}, 1920, 1050, {30, 0, 0, 0}), (WindowState{1920, 1020, true}));
    EXPECT_EQ(clamp_to_display({900, 700, false}, 1920, 1050), (WindowState{900, 700, false}));
    EXPECT_EQ(clamp_to_display({900, 700, false}, 0, 0), (WindowState{900, 700, false}));
}

TEST(WindowState, KeptInAFileAndDamageOpensAsNew) {
    const fs::path dir = fs::temp_directory_path() / ("bv_window_state_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = window_state_file(dir);
    EXPECT_EQ(file.filename(), "window.json");
    EXPECT_EQ(load_window_state(file), std::nullopt);  // nothing yet, nothing said

    std::string error;
    ASSERT_TRUE(save_window_state(file, {1500, 900, true}, &error)) << error;
    EXPECT_EQ(load_window_state(file), (WindowState{1500, 900, true}));
    EXPECT_FALSE(fs::exists(dir / "window.json.tmp"));

    struct Case {
        std::string text;
        std::optional<WindowState> read;
    };
    const Case cases[] = {
        {R"({"width": 1000, "height": 700, "fullscreen": false})", WindowState{1000, 700, false}},
        {R"({"width": 10, "height": 7, "fullscreen": false})", WindowState{kMinWindowWidth, kMinWindowHeight, false}},
        {"", std::nullopt},
        {"{ not json", std::nullopt},
        {R"([1000, 700])", std::nullopt},
        {R"({"width": 1000, "height": 700})", std::nullopt},
        {R"({"width": -5, "height": 700, "fullscreen": false})", std::nullopt},
        {R"({"width": 4294967305, "height": 700, "fullscreen": false})", std::nullopt},
        {R"({"width": 1000.5, "height": 700, "fullscreen": false})", std::nullopt},
        {R"({"width": "1000", "height": 700, "fullscreen": false})", std::nullopt},
        {R"({"width": 1000, "height": 700, "fullscreen": 1})", std::nullopt},
        {std::string(10000, ' ') + R"({"width": 1000, "height": 700, "fullscreen": false})", std::nullopt},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::trunc) << c.text;
        LogCapture log;
        EXPECT_EQ(load_window_state(file), c.read) << c.text.substr(0, 60);
        EXPECT_EQ(log.contains("opens as new"), !c.read.has_value()) << c.text.substr(0, 60);
    }

    // A folder that cannot be written to says so and leaves nothing behind.
    EXPECT_FALSE(save_window_state(dir / "no" / "such" / "window.json", {800, 500, false}, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace bv
