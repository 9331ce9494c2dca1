#include "engine/world/ui/ui_rect.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/world/ui/aspect_ratio_fitter.h"
#include "engine/world/ui/canvas.h"
#include "engine/world/ui/canvas_scaler.h"

namespace bv {

namespace {

// An object's layout space: its rectangle in its own units, and how those units map to the
// screen (screen = origin + scale * local).
struct Frame {
    Vec2 origin{0.0f};
    Vec2 scale{1.0f};
    ScreenRect local;
};

[[nodiscard]] Vec2 screen_size(const Engine& engine) {
    return Vec2{static_cast<float>(engine.screen_width()), static_cast<float>(engine.screen_height())};
}

[[nodiscard]] Frame screen_frame(const Engine& engine) {
    const Vec2 size = screen_size(engine);
    return Frame{Vec2{0.0f}, Vec2{1.0f}, ScreenRect{0.0f, 0.0f, size.x, size.y}};
}

// A root canvas spans the screen in its own units: the screen's size over its scale factor.
[[nodiscard]] Frame canvas_frame(const GameObject& canvas) {
    const Vec2 size = screen_size(canvas.engine());
    const CanvasScaler* scaler = canvas.get_component<CanvasScaler>();
    const float s = scaler && scaler->enabled() ? scaler->scale_factor(size) : 1.0f;
    return Frame{Vec2{0.0f}, Vec2{s}, ScreenRect{0.0f, 0.0f, size.x / s, size.y / s}};
}

// The frame the object's children lay out in. An object without a UiRect passes its parent's on.
[[nodiscard]] Frame frame_of(const GameObject& object) {
    if (const Canvas* canvas = object.get_component<Canvas>(); canvas && canvas->is_root()) return canvas_frame(object);
    const UiRect* rect = object.get_component<UiRect>();
    const GameObject* parent = object.parent();
    const Frame outer = parent ? frame_of(*parent) : screen_frame(object.engine());
    if (!rect) return outer;

    const Vec2 parent_min = outer.local.min();
    const Vec2 parent_size = outer.local.size();
    Vec2 size{0.0f};
    Vec2 pivot_in_parent{0.0f};
    if (const AspectRatioFitter* fitter = object.get_component<AspectRatioFitter>();
        fitter && fitter->enabled() && fitter->aspect_mode != AspectMode::none) {
        size = fitter->fitted_size(parent_size);
        pivot_in_parent = parent_min + 0.5f * parent_size + (rect->pivot - Vec2{0.5f}) * size;
    } else {
        const Vec2 anchors_min = parent_min + rect->anchor_min * parent_size;
        const Vec2 anchors_max = parent_min + rect->anchor_max * parent_size;
        size = (anchors_max - anchors_min) + rect->size_delta;
        pivot_in_parent = anchors_min + rect->pivot * (anchors_max - anchors_min) + rect->anchored_position;
    }
    const Vec3 s = object.transform().local_scale();

    Frame f;
    f.origin = outer.origin + outer.scale * pivot_in_parent;
    f.scale = outer.scale * Vec2{s.x, s.y};
    f.local = ScreenRect{-rect->pivot.x * size.x, -rect->pivot.y * size.y, size.x, size.y};
    return f;
}

[[nodiscard]] ScreenRect to_screen(const Frame& f) {
    const Vec2 a = f.origin + f.scale * f.local.min();
    const Vec2 b = f.origin + f.scale * f.local.max();
    // A negative scale mirrors the widget; the area it covers is still the box between corners.
    const Vec2 lo = glm::min(a, b);
    const Vec2 hi = glm::max(a, b);
    return ScreenRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

BV_DEFINE_COMPONENT(UiRect)

void UiRect::describe(Describe<UiRect>& d) {
    d.field("anchor_min", &UiRect::anchor_min);
    d.field("anchor_max", &UiRect::anchor_max);
    d.field("pivot", &UiRect::pivot);
    d.field("anchored_position", &UiRect::anchored_position);
    d.field("size_delta", &UiRect::size_delta);
}

ScreenRect UiRect::screen_rect() const { return ui_screen_rect(game_object()); }

ScreenRect ui_screen_rect(const GameObject& object) { return to_screen(frame_of(object)); }

Vec2 ui_screen_scale(const GameObject& object) { return glm::abs(frame_of(object).scale); }

float ui_canvas_scale(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const Canvas* c = o->get_component<Canvas>(); c && c->is_root()) return canvas_frame(*o).scale.x;
    return 1.0f;
}

bool ui_contains(const UiRect& rect, Vec2 screen_point) { return rect.screen_rect().contains(screen_point); }

}  // namespace bv
