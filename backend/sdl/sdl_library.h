// SDL2, opened when a command first needs a window, an OpenGL context or the desktop's services,
// so that headless commands start without it and the fifty libraries it brings. The table holds
// the SDL functions the backend calls, typed after SDL's own header.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/core/shared_library.h"

namespace bv {

// clang-format off
#define BV_SDL_FUNCTIONS(X)                                                                          \
    X(SDL_GetError) X(SDL_SetHintWithPriority) X(SDL_GetHint) X(SDL_InitSubSystem)                   \
    X(SDL_QuitSubSystem) X(SDL_GetCurrentVideoDriver) X(SDL_GL_SetAttribute) X(SDL_GL_CreateContext) \
    X(SDL_GL_DeleteContext) X(SDL_GL_MakeCurrent) X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow)     \
    X(SDL_GL_GetDrawableSize) X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_ShowWindow)             \
    X(SDL_GetWindowSize) X(SDL_SetWindowSize) X(SDL_SetWindowPosition) X(SDL_SetWindowIcon)          \
    X(SDL_SetWindowGrab) X(SDL_SetWindowFullscreen) X(SDL_GetWindowDisplayIndex)                     \
    X(SDL_GetWindowBordersSize) X(SDL_GetDisplayUsableBounds) X(SDL_CreateRGBSurfaceWithFormatFrom)  \
    X(SDL_FreeSurface) X(SDL_PumpEvents) X(SDL_PollEvent) X(SDL_GetKeyName) X(SDL_ShowCursor)        \
    X(SDL_GetRelativeMouseMode) X(SDL_SetRelativeMouseMode) X(SDL_EnableScreenSaver)                 \
    X(SDL_DisableScreenSaver) X(SDL_Delay) X(SDL_OpenURL) X(SDL_SetClipboardText)
// clang-format on

struct SdlFunctions {
    BV_SDL_FUNCTIONS(BV_LIBRARY_FUNCTION_MEMBER)
};

inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Nullptr, with the reason in `error`, when SDL2 cannot be loaded.
[[nodiscard]] const SdlFunctions* sdl_functions(std::string* error = nullptr);
// Whether SDL2 is in the process already, through this table or linked by someone else.
[[nodiscard]] bool sdl_loaded();
// The loaded SDL2, loading it first; LibraryError when it cannot be.
[[nodiscard]] const SdlFunctions& sdl();

}  // namespace bv
