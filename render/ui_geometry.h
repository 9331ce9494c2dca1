// Triangles for UI widgets in screen pixels (origin bottom left): plain and filled images, the
// parts of a slider. Kept apart from OpenGL so that what a fill amount covers can be checked
// without a context.
#pragma once

#include <span>
#include <vector>

#include "engine/core/types.h"
#include "engine/world/scene/screen_rect.h"
#include "engine/world/ui/image.h"

namespace bv {

struct UiVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
    float mode = 0.0f;  // 0: the texture's colour; 1: a glyph, coverage in the red channel
};

// A rectangle, three vertices per triangle. uv_rect is x, y, width, height in texture fractions.
void append_rect(std::vector<UiVertex>& out, const ScreenRect& rect, const Vec4& uv_rect, const Color& color,
                 float mode = 0.0f);

// The shown part of an image: all of it when simple; a filled one keeps the left part
// (horizontal), the bottom part (vertical) or the sweep clockwise from the top (radial).
void append_image(std::vector<UiVertex>& out, const ScreenRect& rect, const Vec4& uv_rect, const Color& color,
                  ImageType type, FillMethod method, float fill_amount);

// The whole pixels of a width x height screen still to be seen once the opaque rectangles are
// drawn over it, as one rectangle: the screen less the strips of opaque rectangles that reach
// right across it from an edge (the bars around a scope). A pixel only partly under a strip is
// kept. Empty (zero size) when the strips cover everything.
[[nodiscard]] ScreenRect uncovered_area(int width, int height, std::span<const ScreenRect> opaque);

}  // namespace bv
