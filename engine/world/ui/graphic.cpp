/*
 * Describes the colour and touch flag that the drawing widgets share.
 */
#include "engine/world/ui/graphic.h"

namespace bv {

BV_DEFINE_COMPONENT(Graphic)

void Graphic::describe(Describe<Graphic>& d) {
    d.field("color", &Graphic::color);
    d.field("raycast_target", &Graphic::raycast_target);
}

}  // namespace bv
