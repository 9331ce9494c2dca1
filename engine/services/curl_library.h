// libcurl, opened by the first HTTP request or URL taken apart, so that runs that do neither
// start without it and the thirty libraries it brings. Without it a request fails as a network
// error does and no URL parses.
#pragma once

// The table's calls go through pointers; curl's checking macros would take them for its own.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

#include <string>

#include "engine/core/shared_library.h"

namespace bv {

// clang-format off
#define BV_CURL_FUNCTIONS(X)                                                               \
    X(curl_global_init) X(curl_easy_init) X(curl_easy_setopt) X(curl_easy_perform)         \
    X(curl_easy_getinfo) X(curl_easy_cleanup) X(curl_easy_strerror) X(curl_slist_append)   \
    X(curl_slist_free_all) X(curl_url) X(curl_url_cleanup) X(curl_url_get) X(curl_url_set) \
    X(curl_free)
// clang-format on

struct CurlFunctions {
    BV_CURL_FUNCTIONS(BV_LIBRARY_FUNCTION_MEMBER)
};

inline constexpr const char* kCurlLibrary = "libcurl.so.4";

// Loaded and globally initialised on the first call; nullptr, with the reason in `error`, when
// libcurl cannot be loaded.
[[nodiscard]] const CurlFunctions* curl_functions(std::string* error = nullptr);

}  // namespace bv
