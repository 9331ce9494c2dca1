// `brenvale play`: the game in a window. The run is prepared as the harness prepares one
// (settings store, --set values, --level, scene), then runs on real time with the window's
// input, OpenAL sound and the renderer. Losing the window's focus while a level is being played
// presses the HUD's pause button.
#pragma once

#include <cstdint>

#include "app/harness.h"

namespace bv {

class Engine;

struct PlayOptions {
    HarnessOptions run;
    std::int64_t max_frames = 0;  // 0: until the window closes or the game quits
    bool stats = false;
};

// The exit status: 0 after a normal end, 3 with "no display: <reason>" on standard output when
// no window can be opened.
int run_play(const PlayOptions& options);

// Presses pause on the HUD (the object tagged "ingamegui" with InGameGUI) when its level is being
// played; false when there is nothing to pause.
bool pause_for_focus_loss(Engine& engine);

}  // namespace bv
