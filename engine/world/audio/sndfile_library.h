// libsndfile, opened by the first clip decoded, so that the commands that never play a sound
// start without it and the eight codec libraries it brings. Without it a clip cannot be decoded:
// the clip is refused (or plays silently, when it fails at its first play) naming the library.
#pragma once

#include <sndfile.h>

#include <string>

#include "engine/core/shared_library.h"

namespace bv {

// clang-format off
#define BV_SNDFILE_FUNCTIONS(X) \
    X(sf_open) X(sf_close) X(sf_strerror) X(sf_readf_short) X(sf_readf_float)
// clang-format on

struct SndfileFunctions {
    BV_SNDFILE_FUNCTIONS(BV_LIBRARY_FUNCTION_MEMBER)
};

inline constexpr const char* kSndfileLibrary = "libsndfile.so.1";

// Loaded on the first call; nullptr, with the reason in `error`, when libsndfile cannot be loaded.
[[nodiscard]] const SndfileFunctions* sndfile_functions(std::string* error = nullptr);

}  // namespace bv
