// Input state of one frame: touches (finger, position, delta, phase), the pointer axes
// "Mouse X", "Mouse Y", "Mouse ScrollWheel", and keys. The harness and the window feed events;
// the engine applies them at the start of each frame. Screen positions are pixels with the
// origin at the bottom left.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/types.h"

namespace bv {

enum class TouchPhase { began, moved, stationary, ended, cancelled };

struct Touch {
    int finger_id = 0;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};
    TouchPhase phase = TouchPhase::began;
};

class Input {
public:
    // Feeding (between frames).
    void touch_down(int finger, Vec2 position);
    void touch_move(int finger, Vec2 position);
    void touch_up(int finger, Vec2 position);
    void touch_cancel(int finger);
    void key_down(std::string_view key);
    void key_up(std::string_view key);
    void scroll(float amount);
    // Pointer movement in pixels; the "Mouse X"/"Mouse Y" axes report it scaled by 0.1.
    void pointer_move(Vec2 delta);

    // Called by the engine at the start of a frame: queued events become this frame's state.
    void advance_frame();

    [[nodiscard]] const std::vector<Touch>& touches() const { return touches_; }
    [[nodiscard]] int touch_count() const { return static_cast<int>(touches_.size()); }
    [[nodiscard]] const Touch* find_touch(int finger) const;
    [[nodiscard]] float axis(std::string_view name) const;
    [[nodiscard]] bool key(std::string_view key) const { return held_.contains(key); }
    [[nodiscard]] bool key_pressed(std::string_view key) const { return pressed_.contains(key); }
    [[nodiscard]] bool key_released(std::string_view key) const { return released_.contains(key); }

private:
    enum class EventKind { down, move, up, cancel, key_down, key_up };
    struct Event {
        EventKind kind;
        int finger = 0;
        Vec2 position{0.0f};
        std::string key;
    };

    std::vector<Event> queue_;
    std::vector<Event> later_;  // spare list of advance_frame
    std::vector<Touch> touches_;
    std::set<std::string, std::less<>> held_, pressed_, released_;
    Vec2 pointer_delta_{0.0f}, pending_pointer_{0.0f};
    float scroll_ = 0.0f, pending_scroll_ = 0.0f;
};

}  // namespace bv
