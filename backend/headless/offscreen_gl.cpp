/*
 * Builds a hidden window that carries an OpenGL context, in the order SDL needs: libraries, driver
 * hint, video, attributes, window, context. Each handle is stored in the object once it exists, so
 * the destructor can close it. Failures come back as a null pointer with a reason.
 */
#include "backend/headless/offscreen_gl.h"

#include "backend/sdl/sdl_library.h"

#include "backend/gl_library.h"
#include "backend/sdl/gl_attributes.h"

namespace bv {

std::unique_ptr<OffscreenGl> OffscreenGl::open(std::string* error) {
    // Loading both here turns a missing library into a returned error, where sdl() alone would
    // throw.
    if (!sdl_functions(error) || !gl_library(error)) return nullptr;
    // The offscreen driver needs no display; whatever SDL_VIDEODRIVER says is for windows.
    sdl().SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("SDL offscreen video: ") + sdl().SDL_GetError();
        return nullptr;
    }
    set_gl_attributes();
    std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
    SDL_Window* window =
        sdl().SDL_CreateWindow("brenvale offscreen", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        if (error) *error = std::string("offscreen window: ") + sdl().SDL_GetError();
        sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    gl->window_ = window;
    SDL_GLContext context = sdl().SDL_GL_CreateContext(window);
    if (!context) {
        if (error) *error = std::string("OpenGL context: ") + sdl().SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    gl->context_ = context;
    return gl;
}

OffscreenGl::~OffscreenGl() {
    // The context goes before the window it was made for; a null handle was never created.
    if (context_) sdl().SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) sdl().SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Needed again whenever another context has become current on the calling thread.
void OffscreenGl::make_current() const {
    sdl().SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

}  // namespace bv
