// The game's window: resizable, with an OpenGL context and vsync; F11 switches full screen. It
// opens at the size asked for, else at the remembered size and state, else at a 16:10 size that
// fits the display (window_state.h). poll() feeds the engine's input and reports what the window
// itself went through (closed, lost the focus, changed size). apply() follows the platform's
// requests for the cursor and screen sleep.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "backend/sdl/sdl_input.h"
#include "backend/sdl/window_state.h"
#include "engine/core/input.h"
#include "render/gl_objects.h"

struct SDL_Window;

namespace bv {

class Platform;

struct RgbaImage;

// How the window opens.
struct WindowStart {
    int width = 0;  // asked for this run; 0: the remembered size, else one that fits
    int height = 0;
    std::optional<WindowState> remembered;
};

struct WindowEvents {
    bool quit = false;
    bool focus_lost = false;
    bool resized = false;
};

// SDL's names of the window systems the environment points at, in SDL's order of preference,
// comma-separated ("x11,wayland"): X with a DISPLAY, Wayland with its socket, the console's
// KMS/DRM with a card under `dri_dir` (/dev/dri); empty when there is none.
[[nodiscard]] std::string window_systems_present(const std::string& x_display, const std::string& wayland_display,
                                                 const std::string& runtime_dir,
                                                 const std::filesystem::path& dri_dir = "/dev/dri");

class SdlWindow {
public:
    static constexpr int kStartWidth = 1280;
    static constexpr int kStartHeight = 800;

    // Nullptr, with the reason in `error`, when there is no video device or no OpenGL for it.
    [[nodiscard]] static std::unique_ptr<SdlWindow> open(const std::string& title, const WindowStart& start,
                                                         std::string* error = nullptr);
    // At kStartWidth x kStartHeight.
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

    // The window's icon in the title bar and task switcher; false when the system refused it.
    bool set_icon(const RgbaImage& image);
    // What the next run should open with: the windowed size (kept while full screen) and the state.
    [[nodiscard]] WindowState state() const;

private:
    SdlWindow() = default;
    void refresh_sizes();
    void place(const WindowStart& start);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    SdlInput input_;
    FramePacer pacer_;
    int pixel_w_ = kStartWidth, pixel_h_ = kStartHeight;
    bool fullscreen_ = false;
    int windowed_w_ = kStartWidth, windowed_h_ = kStartHeight;
    int applied_sleep_ = 0;
    bool applied_once_ = false;
};

}  // namespace bv
