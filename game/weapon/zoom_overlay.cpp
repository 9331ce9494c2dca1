/*
 * Compares the shared zoom flag with the state last applied, after the frame's ordinary updates,
 * and switches objects only when the two differ. Both start false, so nothing is touched before
 * the first zoom.
 */
#include "game/weapon/zoom_overlay.h"

#include "engine/core/game_object.h"
#include "game/weapon/Gun.h"

namespace game {

BV_DEFINE_COMPONENT(zoom_overlay)

void zoom_overlay::describe(bv::Describe<zoom_overlay>& d) {
    d.field("overlay", &zoom_overlay::overlay);
    d.field("hide_while_zoomed", &zoom_overlay::hide_while_zoomed);
}

void zoom_overlay::late_update() {
    if (Gun::Zooming == shown_) return;
    shown_ = Gun::Zooming;
    if (bv::GameObject* o = overlay.get()) o->set_active(shown_);
    for (const bv::Ref<bv::GameObject>& ref : hide_while_zoomed)
        if (bv::GameObject* o = ref.get()) o->set_active(!shown_);
}

}  // namespace game
