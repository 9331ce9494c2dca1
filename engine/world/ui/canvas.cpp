/*
 * Describes the canvas's sort order and tells a root canvas from a nested one by searching from
 * the parent upwards.
 */
#include "engine/world/ui/canvas.h"

#include "engine/core/game_object.h"

namespace bv {

BV_DEFINE_COMPONENT(Canvas)

void Canvas::describe(Describe<Canvas>& d) { d.field("sort_order", &Canvas::sort_order); }

bool Canvas::is_root() const {
    const GameObject* parent = game_object().parent();
    return !parent || !parent->get_component_in_parent<Canvas>();
}

}  // namespace bv
