/*
 * Stores the game's OpenGL requests in SDL's global attributes, which SDL reads when it next makes
 * a window and its context.
 */
#include "backend/sdl/gl_attributes.h"

#include "backend/sdl/sdl_library.h"

#include "render/gl.h"

namespace bv {

void set_gl_attributes() {
    sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                              kGles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
    sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
    sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth and colour sizes are minimums in bits, so the driver may give more.
    sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    sdl().SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    sdl().SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    sdl().SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace bv
