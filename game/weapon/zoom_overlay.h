// Shows the scope picture (crosshair, dark surround, aim-timer frame) exactly while the rifle's
// scope is zoomed in (`Gun::Zooming`), so the overlay follows every way the zoom ends: the shot,
// the aim timer, the golden shot's finish_zoom or a reload.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class zoom_overlay : public bv::Component {
    BV_COMPONENT(zoom_overlay)

    void late_update() override;

    bv::Ref<bv::GameObject> overlay;
};

}  // namespace game
