// An axis-aligned rectangle in screen pixels, origin at the bottom left like touches: camera
// viewports and UI widget areas.
#pragma once

#include "engine/core/types.h"

namespace bv {

struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    [[nodiscard]] Vec2 min() const { return {x, y}; }
    [[nodiscard]] Vec2 max() const { return {x + width, y + height}; }
    [[nodiscard]] Vec2 size() const { return {width, height}; }
    [[nodiscard]] Vec2 center() const { return {x + 0.5f * width, y + 0.5f * height}; }
    // Half-open, so a point on the edge shared by two neighbouring rects belongs to one only.
    [[nodiscard]] bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const ScreenRect&) const = default;
};

}  // namespace bv
