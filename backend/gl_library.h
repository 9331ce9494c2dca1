// libepoxy, the OpenGL function loader, opened with the first OpenGL context, so that the
// commands that never draw start without it (its tables of entry points cost more at start than
// any other library the game links). The renderer calls OpenGL as usual: every entry point the
// sources use is defined beside the renderer (gl_entry_points.h), as a pointer that on its first
// call takes over epoxy's own.
#pragma once

#include <string>

namespace bv {

inline constexpr const char* kGlLibrary = "libepoxy.so.0";

// Loads libepoxy once for the process; false, with the loader's reason in `error`, when it
// cannot. Called before an OpenGL context is used, so that its absence is reported there.
[[nodiscard]] bool gl_library(std::string* error = nullptr);

// The address of libepoxy's pointer `name` (an "epoxy_gl..." variable). Ends the program with
// a log line naming the library when it is not there: no OpenGL call can go on without it.
[[nodiscard]] void* gl_entry_point(const char* name);

}  // namespace bv
