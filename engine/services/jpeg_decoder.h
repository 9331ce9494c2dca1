// JPEG pictures from the network decoded with TurboJPEG into RGBA8 pixels. The size in bytes and
// the dimensions named in the header are checked before anything is decoded, so a small file
// claiming a huge picture costs nothing; a truncated or corrupt file is refused, not half shown.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bv {

struct JpegLimits {
    std::size_t max_bytes = 2u << 20;
    int max_side = 2048;
    std::int64_t max_pixels = 2048 * 2048;
};

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, top row first
};

// Nullopt, with the reason in `error`, for anything that is not a whole JPEG within the limits.
[[nodiscard]] std::optional<DecodedPicture> decode_jpeg(std::span<const std::uint8_t> bytes,
                                                        const JpegLimits& limits = {}, std::string* error = nullptr);

}  // namespace bv
