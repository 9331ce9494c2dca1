// Pictures over HTTPS: a JPEG fetched and decoded on the HTTP worker, so neither the transfer
// nor the decode ever takes time from a frame.
#pragma once

#include <string>

#include "engine/services/http.h"
#include "engine/services/jpeg_decoder.h"

namespace bv {

// On success the response's payload is a `const Texture` over the pixels in memory (see
// make_memory_texture), named `name`; the body is dropped.
[[nodiscard]] HttpWait http_get_jpeg(Engine& engine, std::string url, std::string name, const JpegLimits& limits = {});

}  // namespace bv
