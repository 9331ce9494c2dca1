/*
 * Buffers touch, key, scroll and pointer input as it arrives and turns it into per-frame state.
 * The input calls only append to queue_ or add to a pending sum; advance_frame then applies the
 * events in order, so find_touch and axis answer with what the last advance_frame left. Events
 * that come too early for their finger are held back in later_ and lead the next frame's queue.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace bv {

void Input::touch_down(int finger, Vec2 position) { queue_.push_back({EventKind::down, finger, position, {}}); }
void Input::touch_move(int finger, Vec2 position) { queue_.push_back({EventKind::move, finger, position, {}}); }
void Input::touch_up(int finger, Vec2 position) { queue_.push_back({EventKind::up, finger, position, {}}); }
void Input::touch_cancel(int finger) { queue_.push_back({EventKind::cancel, finger, {}, {}}); }
void Input::key_down(std::string_view key) { queue_.push_back({EventKind::key_down, 0, {}, std::string(key)}); }
void Input::key_up(std::string_view key) { queue_.push_back({EventKind::key_up, 0, {}, std::string(key)}); }
void Input::scroll(float amount) { pending_scroll_ += amount; }
void Input::pointer_move(Vec2 delta) { pending_pointer_ += delta; }

// The pointer refers into touches_, which advance_frame edits, so it must not be kept across
// frames.
const Touch* Input::find_touch(int finger) const {
    for (const Touch& t : touches_)
        if (t.finger_id == finger) return &t;
    return nullptr;
}

float Input::axis(std::string_view name) const {
    if (name == "Mouse X") return pointer_delta_.x * 0.1f;
    if (name == "Mouse Y") return pointer_delta_.y * 0.1f;
    if (name == "Mouse ScrollWheel") return scroll_;
    return 0.0f;
}

void Input::advance_frame() {
    // Touches that ended last frame are gone; the rest stand still unless an event moves them.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::stationary;
        t.delta = Vec2(0.0f);
    }
    pressed_.clear();
    released_.clear();
    pointer_delta_ = pending_pointer_;
    pending_pointer_ = Vec2(0.0f);
    scroll_ = pending_scroll_;
    pending_scroll_ = 0.0f;

    auto find = [&](int finger) -> Touch* {
        for (Touch& t : touches_)
            if (t.finger_id == finger) return &t;
        return nullptr;
    };

    // Every phase lasts at least one frame: an event that would end a touch that only began
    // this frame waits for the next frame, and so does everything queued after it.
    // Both lists keep their room from frame to frame: a frame with its input allocates nothing.
    std::vector<Event>& later = later_;
    later.clear();
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        Event& e = queue_[i];
        const bool is_key = e.kind == EventKind::key_down || e.kind == EventKind::key_up;
        Touch* t = is_key ? nullptr : find(e.finger);
        // Keys carry no finger: a held-back touch never holds them back.
        bool defer = !is_key && !later.empty() && std::any_of(later.begin(), later.end(), [&](const Event& l) {
            return l.finger == e.finger && l.kind != EventKind::key_down && l.kind != EventKind::key_up;
        });
        if (defer) {
            later.push_back(std::move(e));
            continue;
        }
        switch (e.kind) {
            case EventKind::down:
                // An ended touch stays listed until the next frame starts, so a new down for the
                // same finger waits for it to go. A down for a finger still touching is dropped.
                if (t && (t->phase == TouchPhase::ended || t->phase == TouchPhase::cancelled)) {
                    later.push_back(std::move(e));
                } else if (!t) {
                    touches_.push_back(Touch{e.finger, e.position, Vec2(0.0f), TouchPhase::began});
                }
                break;
            case EventKind::move:
                if (!t || t->phase == TouchPhase::ended || t->phase == TouchPhase::cancelled) {
                    if (t) later.push_back(std::move(e));
                    break;
                }
                // Sums over the frame: moves from x 10 to 13 to 18 give a delta of 3 + 5 = 8.
                t->delta += e.position - t->position;
                t->position = e.position;
                if (t->phase != TouchPhase::began) t->phase = TouchPhase::moved;
                break;
            case EventKind::up:
            case EventKind::cancel:
                if (!t) break;
                // A tap whose down and up arrive together shows as began in this frame and ended
                // in the next.
                if (t->phase == TouchPhase::began) {
                    later.push_back(std::move(e));
                    break;
                }
                // A cancel event carries no position of its own, so the last known one stays.
                if (e.kind == EventKind::up) {
                    t->delta += e.position - t->position;
                    t->position = e.position;
                }
                t->phase = e.kind == EventKind::up ? TouchPhase::ended : TouchPhase::cancelled;
                break;
            case EventKind::key_down:
                // Repeated downs of a held key don't count as new presses. Down and up in one
                // frame leave the key in both pressed_ and released_, but not in held_.
                if (!held_.contains(e.key)) pressed_.insert(e.key);
                held_.insert(e.key);
                break;
            case EventKind::key_up:
                if (held_.erase(e.key)) released_.insert(e.key);
                break;
        }
    }
    queue_.clear();
    // Deferred events become the front of the next frame's queue, ahead of anything added later,
    // which keeps their order.
    queue_.swap(later);
}

}  // namespace bv
