// Shared by the fuzz targets: one-time setup (types registered, logging quiet) and a scratch
// content root in memory-backed storage where each input is written as a file, so that the
// targets go through the same file reading as the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace bv::fuzz {

// Registers every type and silences log output; safe to call more than once.
void init();

// A folder of this process ("/dev/shm/bv_fuzz_PID/"), made on first use.
[[nodiscard]] const std::filesystem::path& scratch_root();

// Writes `data` to scratch_root()/relative (folders made as needed) and returns the path.
std::filesystem::path write_scratch(const std::string& relative, const std::uint8_t* data, std::size_t size);

}  // namespace bv::fuzz
