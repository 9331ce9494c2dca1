/*
 * Finds the object that a touch at a screen point lands on. Enabled root canvases are tried from
 * the highest sort order down, and the first with a hit ends the search. A nested canvas is walked
 * as part of its root, so its own sort order plays no part here.
 */
#include "engine/world/ui/ui_hit.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/world/ui/canvas.h"
#include "engine/world/ui/graphic.h"
#include "engine/world/ui/ui_rect.h"

namespace bv {

namespace {

// Needs a UiRect containing the point and at least one enabled Graphic that is a raycast target.
[[nodiscard]] bool catches(const GameObject& object, Vec2 point) {
    const UiRect* rect = object.get_component<UiRect>();
    if (!rect) return false;
    bool target = false;
    for (const Graphic* g : object.get_components<Graphic>())
        if (g->enabled() && g->raycast_target) target = true;
    return target && ui_contains(*rect, point);
}

// Depth first in drawing order, so the last hit found is the one drawn on top.
void search(const GameObject& object, Vec2 point, GameObject*& topmost) {
    // Returning here skips the children as well.
    if (!object.active_in_hierarchy() || object.destroy_requested()) return;
    // A switched-off canvas inside another hides its part of the UI.
    if (const Canvas* c = object.get_component<Canvas>(); c && !c->enabled()) return;
    if (catches(object, point)) topmost = const_cast<GameObject*>(&object);
    // Children are searched even when the parent missed, so one reaching outside its parent's
    // rectangle can still be hit.
    for (const GameObject* child : object.children()) search(*child, point, topmost);
}

}  // namespace

GameObject* ui_hit(Engine& engine, Vec2 screen_point) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : engine.find_objects_of_type<Canvas>())
        if (c->enabled() && c->is_root()) canvases.push_back(c);
    // Stable, so canvases with equal orders keep the order they were found in, and the reverse
    // walk below tries the later one first.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        GameObject* topmost = nullptr;
        search((*it)->game_object(), screen_point, topmost);
        if (topmost) return topmost;
    }
    return nullptr;
}

}  // namespace bv
