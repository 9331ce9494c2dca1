/*
 * Sends each log line to standard error and then to the attached sinks, working from one shared
 * state. A mutex guards the sink table and the echo flag, and a line takes copies of both, so
 * printing and sink calls run with it free. Capturing uses the same calls: it turns echo off,
 * attaches a sink that stores lines, and undoes both when destroyed.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace bv {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, LogSink> sinks;
    int next_id = 1;
    bool echo = true;
#ifdef BV_DEV_BUILD
    bool dev = true;
#else
    bool dev = false;
#endif
};

// Built on first use, so static objects of other files can log from their constructors.
LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::info: return "";
        case LogLevel::warning: return "warning: ";
        case LogLevel::error: return "error: ";
    }
    return "";
}

}  // namespace

void log_line(LogLevel level, std::string_view text) {
    LogState& s = state();
    LogLine line{level, std::string(text)};
    std::map<int, LogSink> sinks;
    bool echo;
    {
        // A sink that adds or removes sinks takes this mutex itself and would deadlock if it were
        // still held during the calls below.
        std::lock_guard lock(s.mutex);
        sinks = s.sinks;
        echo = s.echo;
    }
    if (echo) std::fprintf(stderr, "%s%s\n", prefix(level), line.text.c_str());
    for (auto& [id, sink] : sinks) sink(line);
}

void log_info(std::string_view text) { log_line(LogLevel::info, text); }
void log_warning(std::string_view text) { log_line(LogLevel::warning, text); }
void log_error(std::string_view text) { log_line(LogLevel::error, text); }

bool dev_build() { return state().dev; }
void set_dev_build(bool on) { state().dev = on; }

void set_log_echo(bool on) {
    std::lock_guard lock(state().mutex);
    state().echo = on;
}

int add_log_sink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Ids count up and are not handed out again, so removing an old id cannot hit a newer sink.
    int id = s.next_id++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void remove_log_sink(int id) {
    std::lock_guard lock(state().mutex);
    state().sinks.erase(id);
}

LogCapture::LogCapture() {
    {
        std::lock_guard lock(state().mutex);
        echo_before_ = state().echo;
        state().echo = false;
    }
    sink_ = add_log_sink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    // Must come before the lock below, because it takes the same non-recursive mutex.
    remove_log_sink(sink_);
    std::lock_guard lock(state().mutex);
    state().echo = echo_before_;
}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

int LogCapture::count(std::string_view fragment) const {
    int n = 0;
    // Counts lines, not occurrences: a line holding the fragment twice adds one.
    for (const LogLine& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace bv
