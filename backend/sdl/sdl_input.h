// Window events into the engine's input, the same calls the harness makes: the left mouse button
// is finger 0 (press, drag, release), mouse movement drives the "Mouse X"/"Mouse Y" axes, the
// wheel "Mouse ScrollWheel", keys go by their lower-case names ("space", "f", "left shift") and
// real touches get the lowest free finger number. Window points are scaled to screen pixels
// (origin bottom left), so touches land where the renderer drew.
#pragma once

#include <SDL.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/input.h"

namespace bv {

class SdlInput {
public:
    // The window's size in SDL's points and the engine screen's in pixels.
    void set_sizes(Vec2 window_points, Vec2 screen_pixels);
    // True when the event was input and has been fed.
    bool feed(Input& input, const SDL_Event& event);
    // Lifts every finger and key that is down (the window lost the focus and will not hear the
    // releases).
    void release_all(Input& input);

    [[nodiscard]] Vec2 to_screen(float x, float y) const;
    // "space", "a", "left shift"; empty for a key without a name.
    [[nodiscard]] static std::string key_name(SDL_Keycode key);

private:
    [[nodiscard]] int free_finger() const;

    Vec2 window_{1280.0f, 800.0f};
    Vec2 screen_{1280.0f, 800.0f};
    bool mouse_down_ = false;
    Vec2 mouse_{0.0f};
    std::map<SDL_FingerID, int> fingers_;
    std::map<int, Vec2> finger_positions_;
    std::set<std::string> keys_;
};

}  // namespace bv
