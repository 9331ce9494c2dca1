// PNG files in and out, through libpng: bundled textures are decoded to RGBA8 and captured frames
// written from it. Rows run top to bottom in memory, as in the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bv {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, top row first

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// Pictures larger than this on a side are refused rather than decoded.
inline constexpr int kMaxPngSide = 8192;

// Any PNG colour type and depth, expanded to 8-bit RGBA. Nullopt, with the reason in `error`,
// for a missing, truncated or corrupt file or one larger than kMaxPngSide.
[[nodiscard]] std::optional<RgbaImage> read_png(const std::filesystem::path& file, std::string* error = nullptr);

// False, with the reason in `error`, when the file cannot be written. Written next to the
// target and renamed over it, so a reader never sees half a picture.
bool write_png(const std::filesystem::path& file, const RgbaImage& image, std::string* error = nullptr);

}  // namespace bv
