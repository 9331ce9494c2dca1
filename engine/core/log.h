// Process-wide log. Lines go to standard error and to every attached sink (the trace, tests).
// Tests capture lines with LogCapture instead of printing them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

enum class LogLevel { info, warning, error };

struct LogLine {
    LogLevel level;
    std::string text;
};

void log_info(std::string_view text);
void log_warning(std::string_view text);
void log_error(std::string_view text);
void log_line(LogLevel level, std::string_view text);

// Development builds log more and change a few defaults. Set by the build, by the
// "--dev" switch or by the settings key "dev_build".
[[nodiscard]] bool dev_build();
void set_dev_build(bool on);

// Standard error echo can be silenced (tests, benchmarks); sinks still get every line.
void set_log_echo(bool on);

using LogSink = std::function<void(const LogLine&)>;
int add_log_sink(LogSink sink);
void remove_log_sink(int id);

// Collects every log line while alive; echo to standard error is silenced meanwhile.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<LogLine>& lines() const { return lines_; }
    // True when some line contains the fragment.
    [[nodiscard]] bool contains(std::string_view fragment) const;
    [[nodiscard]] int count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int sink_ = -1;
    bool echo_before_ = true;
};

}  // namespace bv
