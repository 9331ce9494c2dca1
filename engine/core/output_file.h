// A file written whole or not at all: the text goes to a temporary file beside the target,
// which replaces the target only when commit() has written and synced everything. A run that
// fails leaves the old file (or none) instead of an empty or half-written one. A target that
// is not a regular file (/dev/stdout, a pipe) is written directly. Every write failure,
// a full disk among them, is reported with the path and the system's reason.
#pragma once

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bv {

class OutputFileError : public std::runtime_error {
public:
    explicit OutputFileError(const std::string& what) : std::runtime_error(what) {}
};

class OutputFile {
public:
    OutputFile() = default;
    // Opens the temporary file (or the target itself, see above). Throws OutputFileError.
    explicit OutputFile(const std::filesystem::path& target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;

    [[nodiscard]] bool is_open() const { return file_ != nullptr; }
    [[nodiscard]] const std::filesystem::path& target() const { return target_; }

    // Buffered; a failure is remembered and reported by flush() and commit().
    void write(std::string_view text);
    // Pushes buffered text to the system; throws OutputFileError when that fails.
    void flush();
    // Flushes, syncs, closes and puts the file in place. Throws OutputFileError.
    void commit();
    // Closes and removes the temporary file without touching the target.
    void discard() noexcept;

private:
    [[noreturn]] void fail(const std::string& what, int error);

    std::filesystem::path target_;
    std::filesystem::path temporary_;  // empty when writing the target directly
    std::FILE* file_ = nullptr;
    int error_ = 0;  // errno of the first failed write
};

}  // namespace bv
