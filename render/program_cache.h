// Linked shader programs kept between runs as the driver's own binaries, one file per program
// in a folder of the data folder. A file names the driver (vendor, renderer, version), the
// game's version and a digest of the program's sources it was made for; it is used only when all
// of them match and its checksum holds, and a file that does not (damaged, foreign, old) is
// ignored and written anew after the program is built from source.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

// The version of the game the cached programs were made by.
inline constexpr std::string_view kProgramCacheGameVersion = "brenvale 1";

struct ProgramBinary {
    std::uint32_t format = 0;
    std::vector<std::uint8_t> data;
};

// What a cached program must have been made for: the driver, the game and the sources.
[[nodiscard]] std::string program_cache_key(std::string_view vendor, std::string_view renderer,
                                            std::string_view version, std::string_view game_version,
                                            std::span<const std::string_view> sources);

// A cache file's bytes for this key and binary.
[[nodiscard]] std::vector<std::uint8_t> encode_program_binary(std::string_view key, const ProgramBinary& binary);
// The binary a cache file holds when it was written for exactly this key and is whole; nullopt
// for anything else (any bytes at all may come in).
[[nodiscard]] std::optional<ProgramBinary> decode_program_binary(std::span<const std::uint8_t> bytes,
                                                                 std::string_view key);

// The cache folder. An empty folder path keeps nothing (every program is built from source).
class ProgramCache {
public:
    ProgramCache() = default;
    explicit ProgramCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    [[nodiscard]] bool enabled() const { return !folder_.empty(); }
    [[nodiscard]] std::filesystem::path file_of(std::string_view program) const;

    [[nodiscard]] std::optional<ProgramBinary> load(std::string_view program, std::string_view key) const;
    // Writes the file whole or not at all; a failure is logged and otherwise ignored (the next
    // run builds from source again).
    void store(std::string_view program, std::string_view key, const ProgramBinary& binary) const;

private:
    std::filesystem::path folder_;
};

}  // namespace bv
