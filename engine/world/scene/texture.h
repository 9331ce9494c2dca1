// Textures as content names them ("@texture:NAME"): the name, the bundled file
// content/textures/NAME.png and its size in pixels, read from the PNG header so layout code can
// use a picture's proportions before (or without) anything decodes it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace bv {

struct Texture {
    static constexpr const char* kAssetKind = "texture";

    std::string name;
    std::filesystem::path file;
    int width = 0;
    int height = 0;
    // A picture made at run time (a downloaded one) has no file: its RGBA8 pixels, top row first,
    // live here and the renderer uploads them on first use. memory_id tells such pictures apart.
    std::shared_ptr<const std::vector<std::uint8_t>> rgba;
    std::uint64_t memory_id = 0;
};

// A texture over pixels in memory (width * height * 4 bytes, RGBA8, top row first); null when the
// sizes do not match.
[[nodiscard]] std::shared_ptr<const Texture> make_memory_texture(std::string name, int width, int height,
                                                                 std::vector<std::uint8_t> rgba);

// Width and height from a PNG file's IHDR chunk; nullopt when the file is missing, is not a PNG
// or claims a zero size.
[[nodiscard]] std::optional<glm::ivec2> read_png_size(const std::filesystem::path& file);

// A bundled PNG; throws ContentError when the file is not a readable PNG.
[[nodiscard]] std::shared_ptr<const Texture> load_texture_file(const std::filesystem::path& file, std::string name);

}  // namespace bv
