#include "backend/sdl/sdl_window.h"

#include "backend/sdl/sdl_library.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backend/gl_library.h"
#include "backend/sdl/gl_attributes.h"
#include "engine/services/platform.h"
#include "render/png_io.h"

namespace bv {
namespace {

// The usable area of the display the window is on (the desktop less panels and docks), or of
// the first display before there is a window.
[[nodiscard]] SDL_Rect usable_area(SDL_Window* window) {
    const int display = window ? std::max(sdl().SDL_GetWindowDisplayIndex(window), 0) : 0;
    SDL_Rect r{0, 0, 0, 0};
    if (sdl().SDL_GetDisplayUsableBounds(display, &r) != 0) r = SDL_Rect{0, 0, 0, 0};
    return r;
}

// The frame the window manager put around the window. It is known only once the manager has
// framed the mapped window, so this waits a moment for it; systems without frames answer at once.
[[nodiscard]] WindowBorders borders_of(SDL_Window* window) {
    constexpr int kWaits = 25, kWaitMs = 10;
    WindowBorders b;
    for (int i = 0; i < kWaits; ++i) {
        sdl().SDL_PumpEvents();
        if (sdl().SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) return WindowBorders{};
        if (b.top > 0 || b.left > 0 || b.bottom > 0 || b.right > 0) return b;
        sdl().SDL_Delay(kWaitMs);
    }
    return b;
}

[[nodiscard]] std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

std::string window_systems_present(const std::string& x_display, const std::string& wayland_display,
                                   const std::string& runtime_dir, const std::filesystem::path& dri_dir) {
    std::string out;
    if (!x_display.empty()) out = "x11";
    // Wayland's client library connects to WAYLAND_DISPLAY, else "wayland-0", in XDG_RUNTIME_DIR.
    const std::filesystem::path socket = wayland_display.empty() ? "wayland-0" : wayland_display;
    std::error_code ec;
    const bool wayland =
        socket.is_absolute()
            ? std::filesystem::exists(socket, ec)
            : !runtime_dir.empty() && std::filesystem::exists(std::filesystem::path(runtime_dir) / socket, ec);
    if (wayland) out += out.empty() ? "wayland" : ",wayland";
    for (std::filesystem::directory_iterator it(dri_dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with("card")) {
            out += out.empty() ? "kmsdrm" : ",kmsdrm";
            break;
        }
    }
    return out;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, std::string* error) {
    WindowStart start;
    start.width = kStartWidth;
    start.height = kStartHeight;
    return open(title, start, error);
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, const WindowStart& start, std::string* error) {
    // Unless a driver was asked for, SDL is offered only the window systems that can be there:
    // trying the others prints their failures ("XDG_RUNTIME_DIR is invalid ...") to standard error.
    // Before SDL is in the process the only way to ask is its environment variable, and where
    // nothing can be there SDL is not loaded at all.
    const auto asked_for = [] {
        const char* hint = sdl_loaded() ? sdl().SDL_GetHint(SDL_HINT_VIDEODRIVER) : std::getenv("SDL_VIDEODRIVER");
        return hint && *hint;
    };
    if (!asked_for()) {
        const std::string present =
            window_systems_present(env("DISPLAY"), env("WAYLAND_DISPLAY"), env("XDG_RUNTIME_DIR"));
        if (present.empty()) {
            if (error) *error = "no window system found (neither DISPLAY nor a Wayland socket is there)";
            return nullptr;
        }
        if (!sdl_functions(error)) return nullptr;
        sdl().SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, present.c_str(), SDL_HINT_OVERRIDE);
    } else if (!sdl_functions(error)) {
        return nullptr;
    }
    // Without OpenGL's loader no window can be drawn in: said before one opens.
    if (!gl_library(error)) return nullptr;
    if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = sdl().SDL_GetError();
        return nullptr;
    }
    // With no window system SDL falls back to its offscreen or dummy driver, where a window would
    // run unseen; that counts as no display unless it was asked for by name.
    const char* driver = sdl().SDL_GetCurrentVideoDriver();
    const char* asked = sdl().SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the hint, or else the environment
    const std::string chosen = driver ? driver : "";
    if ((chosen == "offscreen" || chosen == "dummy") && !(asked && chosen == asked)) {
        if (error) *error = "no window system found (SDL could only offer its " + chosen + " driver)";
        sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    set_gl_attributes();
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // Hidden until placed: the decorations are known only once the window exists.
    // Until then a generous frame is assumed, so that the window manager finds nothing to cut.
    const SDL_Rect area = usable_area(nullptr);
    const WindowBorders assumed{48, 8, 8, 8};
    WindowState first = start.width > 0 && start.height > 0 ? WindowState{start.width, start.height, false}
                        : start.remembered ? clamp_to_display(*start.remembered, area.w, area.h, assumed)
                                           : fit_first_window(area.w, area.h, assumed);
    w->window_ =
        sdl().SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, first.width, first.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!w->window_) {
        if (error) *error = std::string("cannot open a window: ") + sdl().SDL_GetError();
        sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->context_ = sdl().SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        if (error) *error = std::string("no OpenGL for the window: ") + sdl().SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    // Late swap tearing where the driver has it, plain vsync otherwise.
    if (sdl().SDL_GL_SetSwapInterval(-1) != 0) sdl().SDL_GL_SetSwapInterval(1);
    w->place(start);
    w->refresh_sizes();
    return w;
}

void SdlWindow::place(const WindowStart& start) {
    sdl().SDL_ShowWindow(window_);
    const bool asked = start.width > 0 && start.height > 0;
    windowed_w_ = 0;
    sdl().SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
    if (!asked) {
        // Now the window manager has framed it: fit again with the frame counted.
        const SDL_Rect area = usable_area(window_);
        const WindowBorders borders = borders_of(window_);
        const WindowState fitted = start.remembered ? clamp_to_display(*start.remembered, area.w, area.h, borders)
                                                    : fit_first_window(area.w, area.h, borders);
        if (fitted.width != windowed_w_ || fitted.height != windowed_h_) {
            sdl().SDL_SetWindowSize(window_, fitted.width, fitted.height);
            sdl().SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            windowed_w_ = fitted.width;
            windowed_h_ = fitted.height;
        }
    }
    if (!asked && start.remembered && start.remembered->fullscreen) toggle_fullscreen();
}

bool SdlWindow::set_icon(const RgbaImage& image) {
    if (image.empty()) return false;
    SDL_Surface* surface =
        sdl().SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                                 image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    sdl().SDL_SetWindowIcon(window_, surface);  // SDL keeps its own copy
    sdl().SDL_FreeSurface(surface);
    return true;
}

WindowState SdlWindow::state() const { return WindowState{windowed_w_, windowed_h_, fullscreen_}; }

SdlWindow::~SdlWindow() {
    if (context_) pacer_.reset();
    if (context_) sdl().SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) sdl().SDL_DestroyWindow(window_);
    sdl().SDL_EnableScreenSaver();
    sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::refresh_sizes() {
    int ww = 0, wh = 0;
    sdl().SDL_GetWindowSize(window_, &ww, &wh);
    if (!fullscreen_ && ww > 0 && wh > 0) {
        windowed_w_ = ww;
        windowed_h_ = wh;
    }
    sdl().SDL_GL_GetDrawableSize(window_, &pixel_w_, &pixel_h_);
    if (pixel_w_ <= 0 || pixel_h_ <= 0) {
        pixel_w_ = ww;
        pixel_h_ = wh;
    }
    input_.set_sizes(Vec2{static_cast<float>(ww), static_cast<float>(wh)},
                     Vec2{static_cast<float>(pixel_w_), static_cast<float>(pixel_h_)});
}

WindowEvents SdlWindow::poll(Input& input) {
    WindowEvents out;
    SDL_Event e;
    while (sdl().SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: out.quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    out.focus_lost = true;
                    input_.release_all(input);
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    refresh_sizes();
                    out.resized = true;
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    toggle_fullscreen();
                    out.resized = true;  // the new size is in refresh_sizes(); some systems send no event
                }
                (void)input_.feed(input, e);
                break;
            default: (void)input_.feed(input, e); break;
        }
    }
    return out;
}

void SdlWindow::swap() {
    sdl().SDL_GL_SwapWindow(window_);
    pacer_.frame_submitted();
}

void SdlWindow::toggle_fullscreen() {
    const Uint32 flags = fullscreen_ ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (sdl().SDL_SetWindowFullscreen(window_, flags) == 0) fullscreen_ = !fullscreen_;
    refresh_sizes();
}

void SdlWindow::apply(const Platform& platform) {
    const int sleep = platform.sleep_timeout();
    if (!applied_once_ || sleep != applied_sleep_) {
        if (sleep == Platform::kNeverSleep)
            sdl().SDL_DisableScreenSaver();
        else
            sdl().SDL_EnableScreenSaver();
        applied_sleep_ = sleep;
        applied_once_ = true;
    }
    const bool locked = platform.cursor_lock() == CursorLock::locked;
    if ((sdl().SDL_GetRelativeMouseMode() == SDL_TRUE) != locked)
        sdl().SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    sdl().SDL_SetWindowGrab(window_, platform.cursor_lock() == CursorLock::confined ? SDL_TRUE : SDL_FALSE);
    const int want = platform.cursor_visible() ? SDL_ENABLE : SDL_DISABLE;
    if (sdl().SDL_ShowCursor(SDL_QUERY) != want) sdl().SDL_ShowCursor(want);
}

}  // namespace bv
