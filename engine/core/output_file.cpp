/*
 * Buffers text in a stdio stream and renames the finished temporary file over the target at
 * commit, or writes straight into an existing target that is not a regular file. An empty
 * temporary path marks the direct case and a null stream marks a closed file; the methods branch
 * on these two. The first write error is kept until flush or commit throws it, and throwing also
 * discards the temporary file. Without a successful commit, destruction removes it.
 */
#include "engine/core/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace bv {
namespace fs = std::filesystem;

namespace {

[[nodiscard]] std::string reason(int error) {
    if (error == ENOSPC) return "the disk is full";
    if (error == EDQUOT) return "the disk quota is used up";
    if (error == EFBIG) return "the file grew larger than allowed";
    return std::strerror(error);
}

// Unique among the processes and the files of this one.
[[nodiscard]] fs::path temporary_name(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    fs::path out = target;
    // For process 42 and the target out.txt this gives out.txt.tmp-42-0, then out.txt.tmp-42-1.
    // Keeping the target's folder lets the later rename stay a plain change of name.
    out += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return out;
}

}  // namespace

OutputFile::OutputFile(const fs::path& target) : target_(target) {
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    // A target that does not exist yet counts as not direct and goes through a temporary file.
    const bool direct = fs::exists(status) && !fs::is_regular_file(status);
    if (fs::is_directory(status)) throw OutputFileError("cannot write " + target.string() + ": it is a folder");
    if (!direct) temporary_ = temporary_name(target);
    const fs::path& open_path = direct ? target : temporary_;
    errno = 0;
    file_ = std::fopen(open_path.c_str(), "wb");
    if (!file_) {
        const int e = errno;
        temporary_.clear();
        throw OutputFileError("cannot write " + target.string() + ": " + reason(e));
    }
}

OutputFile::~OutputFile() { discard(); }

OutputFile::OutputFile(OutputFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::move(other.temporary_)),
      file_(std::exchange(other.file_, nullptr)), error_(other.error_) {
    // A moved-from path has unspecified content; left as it is, the other object's destructor
    // could delete the file now owned here.
    other.temporary_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        discard();
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        other.temporary_.clear();
        file_ = std::exchange(other.file_, nullptr);
        error_ = other.error_;
    }
    return *this;
}

void OutputFile::write(std::string_view text) {
    // After a failure further text is dropped, so the first error code survives.
    if (!file_ || error_ != 0 || text.empty()) return;
    errno = 0;
    // The library may fail without setting errno; EIO fills in, since 0 means no error here.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) error_ = errno ? errno : EIO;
}

void OutputFile::flush() {
    if (!file_) return;
    errno = 0;
    if (error_ == 0 && std::fflush(file_) != 0) error_ = errno ? errno : EIO;
    if (error_ != 0) fail("cannot write " + target_.string(), error_);
}

void OutputFile::commit() {
    if (!file_) throw OutputFileError("cannot write " + target_.string() + ": the file is not open");
    flush();
    // Only a file of our own needs its bytes on the disk before it takes the target's place.
    if (!temporary_.empty() && ::fsync(::fileno(file_)) != 0) fail("cannot write " + target_.string(), errno);
    // The stream is gone after fclose even when that fails, so the handle is given up first and
    // discard cannot close it twice.
    std::FILE* f = std::exchange(file_, nullptr);
    errno = 0;
    if (std::fclose(f) != 0 && errno != EINVAL) {
        const int e = errno ? errno : EIO;
        file_ = nullptr;
        fail("cannot write " + target_.string(), e);
    }
    if (temporary_.empty()) return;
    std::error_code ec;
    fs::rename(temporary_, target_, ec);
    if (ec) {
        const std::string why = ec.message();
        discard();
        throw OutputFileError("cannot put " + target_.string() + " in place: " + why);
    }
    temporary_.clear();
}

// Can be called repeatedly, since the handle and the path are emptied once dealt with.
void OutputFile::discard() noexcept {
    if (file_) std::fclose(std::exchange(file_, nullptr));
    if (!temporary_.empty()) {
        std::error_code ec;
        fs::remove(temporary_, ec);
        temporary_.clear();
    }
}

// The error code comes in by value, so the cleanup cannot overwrite it through errno.
void OutputFile::fail(const std::string& what, int error) {
    discard();
    throw OutputFileError(what + ": " + reason(error));
}

}  // namespace bv
