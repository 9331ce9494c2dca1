// libFuzzer target: a shader program cache file read from any bytes. Only a file written for the
// key at hand, whole, comes back, and what comes back encodes to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "render/program_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string key = [] {
        const std::string_view sources[] = {"#version 330 core\n", "void main() {}", "void main() {}"};
        return bv::program_cache_key("Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Core Profile) Mesa 22.3.6",
                                     bv::kProgramCacheGameVersion, sources);
    }();
    const std::span<const std::uint8_t> bytes(data, size);
    if (const std::optional<bv::ProgramBinary> binary = bv::decode_program_binary(bytes, key)) {
        const std::vector<std::uint8_t> again = bv::encode_program_binary(key, *binary);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    }
    return 0;
}
