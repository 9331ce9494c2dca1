// Harness input files (`brenvale run --input FILE`), read from a file as the command does.
#include <cstddef>
#include <cstdint>

#include "app/harness.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bv::fuzz::init();
    const std::filesystem::path file = bv::fuzz::write_scratch("input.json", data, size);
    try {
        (void)bv::load_input_file(file.string());
    } catch (const bv::HarnessError&) {}
    return 0;
}
