// The game's window: resizable, 1280 x 800 to start, with an OpenGL context and vsync; F11
// switches full screen. poll() feeds the engine's input and reports what the window itself went
// through (closed, lost the focus, changed size). apply() follows the platform's requests for
// the cursor and screen sleep.
#pragma once

#include <memory>
#include <string>

#include "backend/sdl/sdl_input.h"
#include "engine/core/input.h"
#include "render/gl_objects.h"

struct SDL_Window;

namespace bv {

class Platform;

struct WindowEvents {
    bool quit = false;
    bool focus_lost = false;
    bool resized = false;
};

class SdlWindow {
public:
    static constexpr int kStartWidth = 1280;
    static constexpr int kStartHeight = 800;

    // Nullptr, with the reason in `error`, when there is no video device or no OpenGL for it.
    [[nodiscard]] static std::unique_ptr<SdlWindow> open(const std::string& title, std::string* error = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The drawable in pixels: the engine's screen.
    [[nodiscard]] int pixel_width() const { return pixel_w_; }
    [[nodiscard]] int pixel_height() const { return pixel_h_; }

    [[nodiscard]] WindowEvents poll(Input& input);
    void swap();
    void toggle_fullscreen();
    [[nodiscard]] bool fullscreen() const { return fullscreen_; }
    void apply(const Platform& platform);

private:
    SdlWindow() = default;
    void refresh_sizes();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    SdlInput input_;
    FramePacer pacer_;
    int pixel_w_ = kStartWidth, pixel_h_ = kStartHeight;
    bool fullscreen_ = false;
    int applied_sleep_ = 0;
    bool applied_once_ = false;
};

}  // namespace bv
