/*
 * Prepares the process once and turns each fuzz input into a file. Setup and scratch folder sit in
 * function-local statics, so later inputs reuse them.
 */
#include "support.h"

#include <unistd.h>

#include <fstream>

#include "app/types.h"
#include "engine/core/log.h"

namespace bv::fuzz {

void init() {
    static const bool done = [] {
        register_all_types();
        set_log_echo(false);
        return true;
    }();
    (void)done;
}

const std::filesystem::path& scratch_root() {
    static const std::filesystem::path root = [] {
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        // The process id keeps fuzzers running side by side out of each other's files.
        std::filesystem::path r = base / ("bv_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(r);
        return r;
    }();
    return root;
}

std::filesystem::path write_scratch(const std::string& relative, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = scratch_root() / relative;
    std::filesystem::create_directories(file.parent_path());
    // Truncating drops the tail of a longer earlier input; the stream closes on return, before the
    // caller reads.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

}  // namespace bv::fuzz
