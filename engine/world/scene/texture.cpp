/*
 * Makes textures from two sources. A bundled PNG has just its header read, giving a size and a
 * path but no pixels; a memory texture takes over the pixels it is given and gets an id instead of
 * a path. The file route reports failure by throwing, the memory route by returning null.
 */
#include "engine/world/scene/texture.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/core/codec.h"
#include "engine/content/description.h"

namespace bv {

namespace {

// PNG stores integers with the highest byte first. Each byte is widened before its shift; bytes 0,
// 0, 1, 0 give 256.
[[nodiscard]] std::uint32_t big_endian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

}  // namespace

std::optional<glm::ivec2> read_png_size(const std::filesystem::path& file) {
    // Signature (8), then the first chunk, which must be IHDR: length 13 (4), type (4),
    // width (4), height (4).
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::array<unsigned char, 24> head{};
    std::ifstream in(file, std::ios::binary);
    // Fails for a file that cannot be opened as well as for one shorter than 24 bytes, so the
    // checks below see a full header.
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    if (std::memcmp(head.data(), kSignature.data(), kSignature.size()) != 0) return std::nullopt;
    if (big_endian(&head[8]) != 13 || std::memcmp(&head[12], "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t w = big_endian(&head[16]);
    const std::uint32_t h = big_endian(&head[20]);
    // PNG caps both at 2^31 - 1; zero is invalid.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
    return glm::ivec2{static_cast<int>(w), static_cast<int>(h)};
}

std::shared_ptr<const Texture> load_texture_file(const std::filesystem::path& file, std::string name) {
    const std::optional<glm::ivec2> size = read_png_size(file);
    if (!size) throw ContentError(shown_path(file) + ": not a readable PNG");
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->file = file;
    t->width = size->x;
    t->height = size->y;
    return t;
}

std::shared_ptr<const Texture> make_memory_texture(std::string name, int width, int height,
                                                   std::vector<std::uint8_t> rgba) {
    // Starts at 1, which leaves 0 for textures that come from a file. Atomic, so calls on several
    // threads get different ids.
    static std::atomic<std::uint64_t> next_id{1};
    if (width <= 0 || height <= 0) return nullptr;
    // Multiplied as size_t because the product could overflow int. A 2 by 3 picture needs exactly
    // 24 bytes.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) return nullptr;
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = width;
    t->height = height;
    t->rgba = std::make_shared<const std::vector<std::uint8_t>>(std::move(rgba));
    t->memory_id = next_id++;
    return t;
}

}  // namespace bv
