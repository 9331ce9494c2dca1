// Triangles for UI widgets in screen pixels (origin bottom left): plain and filled images, the
// parts of a slider. Kept apart from OpenGL so that what a fill amount covers can be checked
// without a context.
#pragma once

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

}  // namespace bv
