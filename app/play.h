// `brenvale play`: the game in a window. The run is prepared as the harness prepares one
// (settings store, --set values, --level, scene), then runs on real time with the window's
// input, OpenAL sound and the renderer. Losing the window's focus while a level is being played
// presses the HUD's pause button.
#pragma once

#include <cstdint>
#include <vector>

#include "app/harness.h"

namespace bv {

class Engine;

struct PlayOptions {
    HarnessOptions run;
    std::int64_t max_frames = 0;  // 0: until the window closes or the game quits
    bool stats = false;
    // The window's size this run; 0: the remembered size, else one that fits the display.
    int window_width = 0;
    int window_height = 0;
};

// What --stats prints about the frames: their number and frame times in seconds.
struct FrameTimeStats {
    std::size_t frames = 0;
    double p50 = 0.0, p95 = 0.0, p99 = 0.0, longest = 0.0;
};

// Nearest-rank percentiles of the frame times (each frame's start to the next one's).
[[nodiscard]] FrameTimeStats frame_time_stats(std::vector<double> frame_times);

// The exit status: 0 after a normal end, 3 with "no display: <reason>" on standard output when
// no window can be opened.
int run_play(const PlayOptions& options);

// Presses pause on the HUD (the object tagged "ingamegui" with InGameGUI) when its level is being
// played; false when there is nothing to pause.
bool pause_for_focus_loss(Engine& engine);

}  // namespace bv
