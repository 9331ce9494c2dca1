#include "engine/core/trace.h"

#include <stdexcept>

namespace bv {

void Trace::set_clock(std::function<std::int64_t()> frame, std::function<double()> time) {
    frame_ = std::move(frame);
    time_ = std::move(time);
}

void Trace::open_file(const std::string& path) {
    file_.open(path, std::ios::out | std::ios::trunc);
    enabled_ = memory_ || file_.is_open();
    if (!file_) throw std::runtime_error("cannot write the trace file " + path);
}

void Trace::emit(std::string_view kind, const OrderedJson& fields) {
    if (!enabled()) return;
    OrderedJson line;
    line["frame"] = frame_ ? frame_() : 0;
    line["time"] = time_ ? time_() : 0.0;
    line["kind"] = kind;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::string text = line.dump();
    if (file_.is_open()) file_ << text << '\n';
    if (memory_) lines_.push_back(std::move(text));
}

std::vector<Json> Trace::of_kind(std::string_view kind) const {
    std::vector<Json> out;
    for (const std::string& l : lines_) {
        Json j = Json::parse(l);
        if (j["kind"] == kind) out.push_back(std::move(j));
    }
    return out;
}

void Trace::flush() {
    if (file_.is_open()) file_.flush();
}

}  // namespace bv
