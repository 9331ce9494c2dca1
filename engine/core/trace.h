// The run's trace: one JSON object per line with "frame", "time" (game clock) and "kind",
// written to a file and/or kept in memory for tests. Identical runs give identical bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/output_file.h"

namespace bv {

class Trace {
public:
    Trace() = default;
    // An unfinished file is still put in place: the trace of a failed run shows what happened.
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // The clock stamped on each line.
    void set_clock(std::function<std::int64_t()> frame, std::function<double()> time);

    // Starts writing to a file (through a temporary one, see OutputFile); throws
    // std::runtime_error when it cannot be opened.
    void open_file(const std::string& path);
    // Writes out and puts the file in place; throws std::runtime_error naming the file and the
    // reason when any line could not be written. Later lines go to memory only.
    void finish();
    void keep_in_memory(bool on) {
        memory_ = on;
        enabled_ = memory_ || file_.is_open();
    }
    // Checked before every message: a plain flag.
    [[nodiscard]] bool enabled() const { return enabled_; }

    // Adds one line: {"frame", "time", "kind", ...fields}.
    void emit(std::string_view kind, const OrderedJson& fields = OrderedJson::object());

    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    // Lines of one kind, parsed (tests).
    [[nodiscard]] std::vector<Json> of_kind(std::string_view kind) const;
    void clear() { lines_.clear(); }
    // Throws std::runtime_error when the file cannot take what was written so far.
    void flush();

private:
    std::function<std::int64_t()> frame_;
    std::function<double()> time_;
    OutputFile file_;
    bool memory_ = false;
    bool enabled_ = false;
    std::vector<std::string> lines_;
};

}  // namespace bv
