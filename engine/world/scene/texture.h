// Textures as content names them ("@texture:NAME"): the name, the bundled file
// content/textures/NAME.png and its size in pixels, read from the PNG header so layout code can
// use a picture's proportions before (or without) anything decodes it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace bv {

struct Texture {
    static constexpr const char* kAssetKind = "texture";

    std::string name;
    std::filesystem::path file;
    int width = 0;
    int height = 0;
};

// Width and height from a PNG file's IHDR chunk; nullopt when the file is missing, is not a PNG
// or claims a zero size.
[[nodiscard]] std::optional<glm::ivec2> read_png_size(const std::filesystem::path& file);

// A bundled PNG; throws ContentError when the file is not a readable PNG.
[[nodiscard]] std::shared_ptr<const Texture> load_texture_file(const std::filesystem::path& file, std::string name);

}  // namespace bv
