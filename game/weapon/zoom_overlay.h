// Shows the scope picture (crosshair, dark surround, aim-timer frame) while the rifle's scope is
// zoomed in (`Gun::Zooming`) and hides the objects that must not be seen through it (the rifle
// model); it acts when the zoom changes, whichever way it ends: the shot, the aim timer, the
// golden shot's finish_zoom or a reload.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class zoom_overlay : public bv::Component {
    BV_COMPONENT(zoom_overlay)

    void late_update() override;

    bv::Ref<bv::GameObject> overlay;
    std::vector<bv::Ref<bv::GameObject>> hide_while_zoomed;

private:
    bool shown_ = false;
};

}  // namespace game
