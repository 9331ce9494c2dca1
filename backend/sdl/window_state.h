// The window's size and full-screen state kept between runs, in window.json of the data folder
// (beside the settings store; the store holds the game's own keys only). The first window, with
// nothing remembered, takes the game's 16:10 shape at 1280 x 800, smaller where the display's
// usable area (less the window's decorations) cannot hold that.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bv {

struct WindowState {
    int width = 0;  // the windowed size in screen coordinates, also while full screen
    int height = 0;
    bool fullscreen = false;

    bool operator==(const WindowState&) const = default;
};

// The game's shape and its size where the display has room.
inline constexpr int kWindowAspectW = 16;
inline constexpr int kWindowAspectH = 10;
inline constexpr int kPreferredWindowWidth = 1280;
inline constexpr int kPreferredWindowHeight = 800;
// Below this a window is of no use; remembered sizes are raised to it.
inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 200;

struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The first window's size for a usable area of usable_w x usable_h: 16:10, at most the preferred
// size, and with `borders` around it still inside the area. Never below the minimum.
[[nodiscard]] WindowState fit_first_window(int usable_w, int usable_h, WindowBorders borders = {});

// A remembered size brought inside the usable area (a display may have shrunk since).
[[nodiscard]] WindowState clamp_to_display(WindowState state, int usable_w, int usable_h, WindowBorders borders = {});

[[nodiscard]] std::filesystem::path window_state_file(const std::filesystem::path& data_dir);

// The file's text read as a state; none for anything but an object with whole-number "width" and
// "height" from 1 to 16384 and a boolean "fullscreen". Sides below the minimum are raised to it.
[[nodiscard]] std::optional<WindowState> parse_window_state(std::string_view text);

// None when there is no file; a damaged file is logged and taken as none.
[[nodiscard]] std::optional<WindowState> load_window_state(const std::filesystem::path& file);

// Through a temporary file and a rename; false, with the reason in `error`, when it fails.
bool save_window_state(const std::filesystem::path& file, const WindowState& state, std::string* error = nullptr);

}  // namespace bv
