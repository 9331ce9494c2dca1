/*
 * Finds the first key at or past t and interpolates from the key before it, so keys must be in
 * ascending x.
 */
#include "game/presentation/ease_curve.h"

namespace game {

void ease_curve::describe(bv::Fields<ease_curve>& f) { f.field("keys", &ease_curve::keys); }

float ease_curve::evaluate(float t) const {
    if (keys.empty()) return t;
    if (t <= keys.front().x) return keys.front().y;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const bv::Vec2& a = keys[i - 1];
        const bv::Vec2& b = keys[i];
        // With keys (0, 0) and (0.5, 0.8), t = 0.25 gives 0.4.
        if (t <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
    }
    return keys.back().y;
}

}  // namespace game
