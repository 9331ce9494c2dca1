// The real window on SDL's offscreen driver: events pushed into SDL's queue come out of poll() as
// input and as what happened to the window.
#include "backend/sdl/sdl_window.h"

#include <SDL.h>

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

}  // namespace
}  // namespace bv
