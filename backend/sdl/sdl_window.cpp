#include "backend/sdl/sdl_window.h"

#include <SDL.h>

#include <string>

#include "backend/sdl/gl_attributes.h"
#include "engine/services/platform.h"

namespace bv {

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // With no window system SDL falls back to its offscreen or dummy driver, where a window would
    // run unseen; that counts as no display unless it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the hint, or else the environment
    const std::string chosen = driver ? driver : "";
    if ((chosen == "offscreen" || chosen == "dummy") && !(asked && chosen == asked)) {
        if (error) *error = "no window system found (SDL could only offer its " + chosen + " driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    set_gl_attributes();
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kStartWidth,
                                  kStartHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        if (error) *error = std::string("no OpenGL for the window: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    // Late swap tearing where the driver has it, plain vsync otherwise.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    w->refresh_sizes();
    return w;
}

SdlWindow::~SdlWindow() {
    if (context_) pacer_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::refresh_sizes() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &pixel_w_, &pixel_h_);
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
    while (SDL_PollEvent(&e)) {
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
    SDL_GL_SwapWindow(window_);
    pacer_.frame_submitted();
}

void SdlWindow::toggle_fullscreen() {
    const Uint32 flags = fullscreen_ ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (SDL_SetWindowFullscreen(window_, flags) == 0) fullscreen_ = !fullscreen_;
    refresh_sizes();
}

void SdlWindow::apply(const Platform& platform) {
    const int sleep = platform.sleep_timeout();
    if (!applied_once_ || sleep != applied_sleep_) {
        if (sleep == Platform::kNeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
        applied_sleep_ = sleep;
        applied_once_ = true;
    }
    const bool locked = platform.cursor_lock() == CursorLock::locked;
    if ((SDL_GetRelativeMouseMode() == SDL_TRUE) != locked) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowGrab(window_, platform.cursor_lock() == CursorLock::confined ? SDL_TRUE : SDL_FALSE);
    const int want = platform.cursor_visible() ? SDL_ENABLE : SDL_DISABLE;
    if (SDL_ShowCursor(SDL_QUERY) != want) SDL_ShowCursor(want);
}

}  // namespace bv
