// Where a UI widget sits: anchors as fractions of the parent's rectangle, a pivot as a fraction of
// its own, an offset of the pivot from the anchors and a size beyond the anchors' span, in UI
// units. The parent is the nearest ancestor with a UiRect, or the screen at a root Canvas, whose
// CanvasScaler (if any) says how many screen pixels one unit is. The objects' x and y
// scale shrink or grow a widget and its children about its pivot (pop-up animations); rotation
// and the transform's position play no part in the layout.
#pragma once

#include "engine/core/describe.h"
#include "engine/world/scene/screen_rect.h"

namespace bv {

class UiRect : public Component {
    BV_COMPONENT(UiRect)

    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position{0.0f, 0.0f};
    Vec2 size_delta{100.0f, 100.0f};

    // In screen pixels, origin at the bottom left.
    [[nodiscard]] ScreenRect screen_rect() const;
};

// Whether the widget's screen rectangle holds the point (left and bottom edges inside, right and
// top edges outside).
[[nodiscard]] bool ui_contains(const UiRect& rect, Vec2 screen_point);

// The screen rectangle of any object in a UI: its own UiRect's, or for a root Canvas (and for an
// object under no UiRect at all) the whole screen.
[[nodiscard]] ScreenRect ui_screen_rect(const GameObject& object);

// Screen pixels per UI unit of the object's own rectangle, x and y: the canvas scale times the
// objects' scales down to it (text sizes follow it as rectangles do).
[[nodiscard]] Vec2 ui_screen_scale(const GameObject& object);
// Screen pixels per UI unit of the root canvas above the object (1 outside any canvas).
[[nodiscard]] float ui_canvas_scale(const GameObject& object);

}  // namespace bv
