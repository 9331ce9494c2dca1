/*
 * Compares every current touch with the button's screen rectangle on each update, swaps the
 * button's picture and steps Gun::IndexZoom. That index is static, so an "in" button and an "out"
 * button work on the same value.
 */
#include "game/weapon/ZoomInOut.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/ui_rect.h"
#include "game/weapon/Gun.h"

namespace game {

BV_DEFINE_COMPONENT(ZoomInOut)

void ZoomInOut::describe(bv::Describe<ZoomInOut>& d) {
    d.field("guiBtn", &ZoomInOut::guiBtn);
    d.field("imgActive", &ZoomInOut::imgActive);
    d.field("imgSimple", &ZoomInOut::imgSimple);
    d.field("btnType", &ZoomInOut::btnType);
}

void ZoomInOut::start() {
    if (bv::Image* button = guiBtn.get()) button->sprite = imgSimple;
}

void ZoomInOut::update() {
    bv::Image* button = guiBtn.get();
    if (!button) return;
    const bv::ScreenRect area = bv::ui_screen_rect(button->game_object());
    for (const bv::Touch& t : engine().input().touches()) {
        if (!area.contains(t.position)) continue;
        if (t.phase == bv::TouchPhase::began) button->sprite = imgActive;
        // Only the lifting touch steps the zoom, so a finger held down changes it once, not on
        // every frame.
        if (t.phase != bv::TouchPhase::ended) continue;
        button->sprite = imgSimple;
        if (btnType == zoomIn) {
            // The test comes before the step: 2 still becomes 3, and 3 stays.
            if (Gun::IndexZoom <= 2) Gun::IndexZoom += 1;
        } else if (Gun::IndexZoom > 0) {
            Gun::IndexZoom -= 1;
        }
    }
}

}  // namespace game
