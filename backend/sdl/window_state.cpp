/*
 * Computes window sizes that fit a display and carries the size and full-screen flag through a
 * small JSON file. Loading reads the text and hands it to the parser, which yields a whole state
 * or none, so a caller never sees a half-filled one. The parser knows nothing of the display: a
 * loaded size fits the screen only after clamp_to_display. The functions share no state and meet
 * only in the WindowState they pass by value or reference.
 */
#include "backend/sdl/window_state.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace bv {
namespace {

// Larger than any display: a bigger number in the file is damage, not a size.
constexpr int kMaxWindowSide = 16384;

[[nodiscard]] int at_least(int v, int floor) { return std::max(v, floor); }

}  // namespace

WindowState fit_first_window(int usable_w, int usable_h, WindowBorders borders) {
    const int room_w = usable_w - borders.left - borders.right;
    const int room_h = usable_h - borders.top - borders.bottom;
    WindowState s;
    s.width = kPreferredWindowWidth;
    s.height = kPreferredWindowHeight;
    // A room of zero or less counts as unknown and leaves the preferred size. With 1024 x 768 and
    // no borders the step is min(64, 76) = 64, which gives 1024 x 640.
    if (room_w > 0 && room_h > 0 && (room_w < s.width || room_h < s.height)) {
        // The largest 16:10 size inside the room, in whole steps of the shape so it stays exact.
        const int step = std::min(room_w / kWindowAspectW, room_h / kWindowAspectH);
        s.width = step * kWindowAspectW;
        s.height = step * kWindowAspectH;
    }
    // The minimum comes last and wins over the room: 300 x 200 gives step 18 and 288 x 180, raised
    // here to 320 x 200.
    s.width = at_least(s.width, kMinWindowWidth);
    s.height = at_least(s.height, kMinWindowHeight);
    return s;
}

WindowState clamp_to_display(WindowState state, int usable_w, int usable_h, WindowBorders borders) {
    const int room_w = usable_w - borders.left - borders.right;
    const int room_h = usable_h - borders.top - borders.bottom;
    // Each side is cut on its own, so the shape may change: 1280 x 800 in a room of 1024 x 768
    // becomes 1024 x 768.
    if (room_w > 0) state.width = std::min(state.width, room_w);
    if (room_h > 0) state.height = std::min(state.height, room_h);
    state.width = at_least(state.width, kMinWindowWidth);
    state.height = at_least(state.height, kMinWindowHeight);
    return state;
}

std::filesystem::path window_state_file(const std::filesystem::path& data_dir) { return data_dir / "window.json"; }

std::optional<WindowState> parse_window_state(std::string_view text) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which is not an object
    // and so fails the next test.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const auto side = [&](const char* key) -> int {
        const auto it = j.find(key);
        // -1 can mark failure because valid sides start at 1. A number written as 1280.0 is a
        // float and is refused.
        if (it == j.end() || !it->is_number_integer()) return -1;
        if (it->is_number_unsigned()) {
            const auto v = it->get<unsigned long long>();
            // The range is tested in the wide type, before the cast, so a huge number cannot wrap
            // into a plausible int.
            return v >= 1 && v <= static_cast<unsigned long long>(kMaxWindowSide) ? static_cast<int>(v) : -1;
        }
        const auto v = it->get<long long>();
        return v >= 1 && v <= kMaxWindowSide ? static_cast<int>(v) : -1;
    };
    const int w = side("width"), h = side("height");
    const auto full = j.find("fullscreen");
    if (w < 0 || h < 0 || full == j.end() || !full->is_boolean()) return std::nullopt;
    WindowState s;
    s.width = at_least(w, kMinWindowWidth);
    s.height = at_least(h, kMinWindowHeight);
    s.fullscreen = full->get<bool>();
    return s;
}

std::optional<WindowState> load_window_state(const std::filesystem::path& file) {
    std::error_code ec;
    // An error while looking also gives false here, so it counts as no file and logs nothing.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) {
        // A few dozen bytes are expected; anything long is not this file.
        text.resize(4096);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // A short read is the normal case; gcount cuts off the unused zero bytes, which would
        // break the parse.
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    std::optional<WindowState> s = parse_window_state(text);
    if (!s) log_warning("the remembered window size in " + file.string() + " is unreadable; the window opens as new");
    return s;
}

bool save_window_state(const std::filesystem::path& file, const WindowState& state, std::string* error) {
    const nlohmann::json j = {{"width", state.width}, {"height", state.height}, {"fullscreen", state.fullscreen}};
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << j.dump() << "\n";
        // Flushing first lets the one test below catch a failed open, write or flush.
        out.flush();
        if (!out) {
            if (error) *error = "cannot write " + temp.string();
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // The message is built before the remove, which overwrites ec.
        if (error) *error = "cannot replace " + file.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace bv
