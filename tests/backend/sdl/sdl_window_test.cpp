// The real window on SDL's offscreen driver: events pushed into SDL's queue come out of poll() as
// input and as what happened to the window.
#include "backend/sdl/sdl_window.h"

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(SdlWindow, PollFeedsInputAndReportsFocusLossAndQuit) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    std::string error;
    std::unique_ptr<SdlWindow> window = SdlWindow::open("test", &error);
    ASSERT_NE(window, nullptr) << "no window on the offscreen driver: " << error;
    EXPECT_EQ(window->pixel_width(), SdlWindow::kStartWidth);
    EXPECT_EQ(window->pixel_height(), SdlWindow::kStartHeight);
    Input input;

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 640;
    e.button.y = 100;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    WindowEvents got = window->poll(input);
    EXPECT_FALSE(got.quit);
    EXPECT_FALSE(got.focus_lost);
    input.advance_frame();
    ASSERT_NE(input.find_touch(0), nullptr);
    EXPECT_EQ(input.find_touch(0)->position, Vec2(640, 700));

    // Losing the focus mid-drag lets go of the finger: its release will never come.
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    got = window->poll(input);
    EXPECT_TRUE(got.focus_lost);
    input.advance_frame();
    ASSERT_NE(input.find_touch(0), nullptr);
    EXPECT_EQ(input.find_touch(0)->phase, TouchPhase::cancelled);

    e = SDL_Event{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_TRUE(window->poll(input).quit);
    window->swap();
}

TEST(SdlWindow, OnlyWindowSystemsTheEnvironmentPointsAtAreTried) {
    namespace fs = std::filesystem;
    const fs::path run = fs::temp_directory_path() / ("bv_window_systems_" + std::to_string(::getpid()));
    fs::remove_all(run);
    fs::create_directories(run);
    std::ofstream(run / "wayland-0") << "";
    std::ofstream(run / "wayland-7") << "";
    fs::create_directories(run / "dri");
    std::ofstream(run / "dri" / "card0") << "";
    fs::create_directories(run / "render_only");
    std::ofstream(run / "render_only" / "renderD128") << "";
    struct Case {
        std::string display, wayland, runtime, present;
        fs::path dri = "/no/such/dri";
    };
    const Case cases[] = {
        {"", "", "", ""},
        {":0", "", "", "x11"},
        {"", "", run.string(), "wayland"},  // the default socket
        {":1", "", run.string(), "x11,wayland"},
        {"", "wayland-7", run.string(), "wayland"},
        {"", "wayland-3", run.string(), ""},  // named but not there
        {"", (run / "wayland-7").string(), "", "wayland"},
        {"", "wayland-0", "", ""},            // no runtime folder to find it in
        {"", "", "", "kmsdrm", run / "dri"},  // the console, with a graphics card
        {":0", "", "", "x11,kmsdrm", run / "dri"},
        {"", "", "", "", run / "render_only"},  // a render node alone shows nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(window_systems_present(c.display, c.wayland, c.runtime, c.dri), c.present)
            << c.display << " | " << c.wayland << " | " << c.runtime;
    fs::remove_all(run);
}

}  // namespace
}  // namespace bv
