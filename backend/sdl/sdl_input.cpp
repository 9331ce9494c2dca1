/*
 * Turns SDL events into engine touches, pointer moves, scrolls and keys, and remembers what is
 * held down. The mouse and real fingers share one set of touch numbers, so each press checks the
 * other's state before taking one. Positions are converted with the sizes last given to
 * set_sizes(), which must follow every resize. Held state lets release_all() end everything at
 * once and lets feed() ignore releases that come after it.
 */
#include "backend/sdl/sdl_input.h"

#include <algorithm>
#include <cctype>

#include "backend/sdl/sdl_library.h"

namespace bv {

void SdlInput::set_sizes(Vec2 window_points, Vec2 screen_pixels) {
    // At least 1 each way, so that to_screen() never divides by zero for a window without a size.
    window_ = glm::max(window_points, Vec2{1.0f});
    screen_ = glm::max(screen_pixels, Vec2{1.0f});
}

// With a 1280x800 window on a 2560x1600 screen the scale is 2, so point (100, 200) becomes (200,
// 1600 - 400) = (200, 1200).
Vec2 SdlInput::to_screen(float x, float y) const {
    const Vec2 scale = screen_ / window_;
    return Vec2{x * scale.x, screen_.y - y * scale.y};
}

std::string SdlInput::key_name(SDL_Keycode key) {
    std::string name = sdl().SDL_GetKeyName(key);
    // The unsigned char parameter keeps tolower defined for the non-ASCII bytes of UTF-8 names.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

// Number 0 is skipped while the mouse holds it: the first finger then gets 1. With fingers 0 and 2
// down the next gets 1.
int SdlInput::free_finger() const {
    for (int id = 0;; ++id) {
        if (id == 0 && mouse_down_) continue;
        if (!finger_positions_.contains(id)) return id;
    }
}

bool SdlInput::feed(Input& input, const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also report their touches as a mouse; the finger events carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouse_down_) return false;
            // A real finger already holds number 0. The press is dropped and mouse_down_ stays
            // false, so its release is ignored too.
            if (finger_positions_.contains(0)) return false;
            mouse_down_ = true;
            mouse_ = to_screen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            input.touch_down(0, mouse_);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_down_) return false;
            mouse_down_ = false;
            mouse_ = to_screen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            input.touch_up(0, mouse_);
            return true;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            const Vec2 scale = screen_ / window_;
            // Screen y grows upwards, window y downwards.
            input.pointer_move(
                Vec2{static_cast<float>(e.motion.xrel) * scale.x, -static_cast<float>(e.motion.yrel) * scale.y});
            if (mouse_down_) {
                mouse_ = to_screen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                input.touch_move(0, mouse_);
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            float amount = static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
            // A purely sideways scroll has no vertical amount.
            if (amount == 0.0f) return false;
            input.scroll(amount);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return true;  // held keys stay held; repeats are not new presses
            std::string name = key_name(e.key.keysym.sym);
            if (name.empty()) return false;
            if (e.type == SDL_KEYDOWN) {
                if (!keys_.insert(name).second) return true;
                input.key_down(name);
            } else {
                // Nothing to erase means release_all() already lifted this key; a second key_up is
                // not sent.
                if (keys_.erase(name) == 0) return true;
                input.key_up(name);
            }
            return true;
        }
        case SDL_FINGERDOWN: {
            if (fingers_.contains(e.tfinger.fingerId)) return false;
            const int id = free_finger();
            // SDL gives touches as fractions of the window from its top left: (0.25, 0.25) on a
            // 1280x800 screen is (320, 600).
            const Vec2 p{e.tfinger.x * screen_.x, (1.0f - e.tfinger.y) * screen_.y};
            fingers_.emplace(e.tfinger.fingerId, id);
            finger_positions_[id] = p;
            input.touch_down(id, p);
            return true;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) return false;
            const Vec2 p{e.tfinger.x * screen_.x, (1.0f - e.tfinger.y) * screen_.y};
            finger_positions_[it->second] = p;
            input.touch_move(it->second, p);
            return true;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) return false;
            const Vec2 p{e.tfinger.x * screen_.x, (1.0f - e.tfinger.y) * screen_.y};
            input.touch_up(it->second, p);
            // The number is read through `it`, so this erase comes before the one that invalidates
            // it. Both together free the number for reuse.
            finger_positions_.erase(it->second);
            fingers_.erase(it);
            return true;
        }
        default: return false;
    }
}

void SdlInput::release_all(Input& input) {
    if (mouse_down_) {
        input.touch_cancel(0);
        mouse_down_ = false;
    }
    // Touches are cancelled, not lifted. Later events of these fingers find no entry and are
    // ignored until a new press.
    for (const auto& [sdl_id, id] : fingers_) input.touch_cancel(id);
    fingers_.clear();
    finger_positions_.clear();
    for (const std::string& key : keys_) input.key_up(key);
    keys_.clear();
}

}  // namespace bv
