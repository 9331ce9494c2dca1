/*
 * Builds each trace line as one JSON object and sends it to the open file, to memory, or to both.
 * The enabled flag is kept in step with these two outputs, so emit() costs one test when neither
 * is wanted. File errors are rethrown with a prefix that says they concern the trace.
 */
#include "engine/core/trace.h"

#include <stdexcept>

namespace bv {

void Trace::set_clock(std::function<std::int64_t()> frame, std::function<double()> time) {
    frame_ = std::move(frame);
    time_ = std::move(time);
}

Trace::~Trace() {
    try {
        if (file_.is_open()) file_.commit();
    } catch (const std::exception&) {
        // Nothing to report to at this point; finish() is where a run hears of it.
    }
}

void Trace::open_file(const std::string& path) {
    try {
        file_ = OutputFile(path);
    } catch (const OutputFileError& e) {
        // With no file opened, only the memory copy can keep emit() switched on.
        enabled_ = memory_;
        throw std::runtime_error(std::string("the trace file: ") + e.what());
    }
    enabled_ = true;
}

void Trace::finish() {
    if (!file_.is_open()) return;
    // Set before the commit, so that even if it throws, emit() stays on only for memory.
    enabled_ = memory_;
    try {
        file_.commit();
    } catch (const OutputFileError& e) {
        throw std::runtime_error(std::string("the trace file: ") + e.what());
    }
}

void Trace::emit(std::string_view kind, const OrderedJson& fields) {
    if (!enabled()) return;
    OrderedJson line;
    line["frame"] = frame_ ? frame_() : 0;
    line["time"] = time_ ? time_() : 0.0;
    line["kind"] = kind;
    // Fields are set after the stamps, so one named "time" would replace the clock's value.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Text from outside (URLs, names) may be invalid UTF-8; it must not end the run.
    std::string text = line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    if (file_.is_open()) {
        text += '\n';
        file_.write(text);
        // The newline is for the file only; the line kept in memory is bare JSON.
        text.pop_back();
    }
    if (memory_) lines_.push_back(std::move(text));
}

// Searches only the lines kept in memory, parsing each one again on every call.
std::vector<Json> Trace::of_kind(std::string_view kind) const {
    std::vector<Json> out;
    for (const std::string& l : lines_) {
        Json j = Json::parse(l);
        if (j["kind"] == kind) out.push_back(std::move(j));
    }
    return out;
}

void Trace::flush() {
    if (!file_.is_open()) return;
    try {
        file_.flush();
    } catch (const OutputFileError& e) {
        enabled_ = memory_;
        throw std::runtime_error(std::string("the trace file: ") + e.what());
    }
}

}  // namespace bv
