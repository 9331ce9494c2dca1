// The renderer's text and picture libraries (FreeType, HarfBuzz, libpng), opened at the first
// call of one of their functions instead of at every start, so that the commands that never draw
// start without them and the six libraries they bring. Each function the game calls is defined
// by the game (a jump through a slot, made at build time by cmake/lazy_libraries.cmake) and
// takes over the library's own at its first call.
#pragma once

#include <cstddef>
#include <string>

namespace bv::lazy {

// The tables the build makes: each function's name and the index of its library.
extern const char* const kFunctions[];
extern const unsigned char kOwners[];
extern const std::size_t kFunctionCount;
extern const char* const kLibraries[];
extern const std::size_t kLibraryCount;

// Opens every one of the libraries now; false, with the first one's reason in `error`, when one
// cannot be loaded. Called before drawing starts, so that a missing library is reported there
// and not by a call that cannot go on.
[[nodiscard]] bool open_libraries(std::string* error = nullptr);

}  // namespace bv::lazy
