// The run's trace: one JSON object per line with "frame", "time" (game clock) and "kind",
// written to a file and/or kept in memory for tests. Identical runs give identical bytes.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"

namespace bv {

class Trace {
public:
    // The clock stamped on each line.
    void set_clock(std::function<std::int64_t()> frame, std::function<double()> time);

    // Starts writing to a file; throws std::runtime_error when it cannot be opened.
    void open_file(const std::string& path);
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
    void flush();

private:
    std::function<std::int64_t()> frame_;
    std::function<double()> time_;
    std::ofstream file_;
    bool memory_ = false;
    bool enabled_ = false;
    std::vector<std::string> lines_;
};

}  // namespace bv
