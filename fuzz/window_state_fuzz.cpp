// libFuzzer target: the remembered window state (window.json in the data folder) read from any
// bytes. Whatever it reads must be a usable window: sides inside the bounds, nothing thrown.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "backend/sdl/window_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<bv::WindowState> s = bv::parse_window_state(text)) {
        if (s->width < bv::kMinWindowWidth || s->height < bv::kMinWindowHeight || s->width > 16384 || s->height > 16384)
            std::abort();
        const bv::WindowState fitted = bv::clamp_to_display(*s, 1280, 800, {30, 1, 1, 1});
        if (fitted.width < bv::kMinWindowWidth || fitted.width > 1278 || fitted.height > 769) std::abort();
    }
    return 0;
}
