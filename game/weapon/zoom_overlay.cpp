#include "game/weapon/zoom_overlay.h"

#include "engine/core/game_object.h"
#include "game/weapon/Gun.h"

namespace game {

BV_DEFINE_COMPONENT(zoom_overlay)

void zoom_overlay::describe(bv::Describe<zoom_overlay>& d) { d.field("overlay", &zoom_overlay::overlay); }

void zoom_overlay::late_update() {
    bv::GameObject* o = overlay.get();
    if (o && o->active_self() != Gun::Zooming) o->set_active(Gun::Zooming);
}

}  // namespace game
