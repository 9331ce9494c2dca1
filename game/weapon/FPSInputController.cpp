/*
 * Passes shoot and zoom messages on to the GunHanddle on the same object and gathers the HUD
 * references and screen ratios at start. The three message handlers depend on start() having found
 * that GunHanddle; without it they do nothing.
 */
#include "game/weapon/FPSInputController.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/level/InGameGUI.h"

namespace game {

BV_DEFINE_COMPONENT(FPSInputController)

void FPSInputController::describe(bv::Describe<FPSInputController>& d) {
    d.field("gunHanddle", &FPSInputController::gunHanddle);
    d.field("touchShoot", &FPSInputController::touchShoot);
    d.field("touchZoom", &FPSInputController::touchZoom);
    d.field("ImgButton", &FPSInputController::ImgButton);
    d.field("TouchSensMult", &FPSInputController::TouchSensMult);
    d.field("gui_script", &FPSInputController::gui_script);
    d.field("store_script", &FPSInputController::store_script);
    d.field("native_width", &FPSInputController::native_width);
    d.field("native_height", &FPSInputController::native_height);
    d.field("rx", &FPSInputController::rx);
    d.field("ry", &FPSInputController::ry);
    d.message<&FPSInputController::shoot_pressed>("shoot_pressed");
    d.message<&FPSInputController::zoom_pressed>("zoom_pressed");
    d.message<&FPSInputController::finish_zoom>("finish_zoom");
}

void FPSInputController::start() {
    // Touch screens have no cursor to release; the engine keeps none locked.
    gunHanddle = get_component<GunHanddle>();
    bv::Engine& e = engine();
    if (bv::GameObject* hud = e.find_with_tag("ingamegui")) {
        // gui_script refers to the InGameGUI component, while store_script refers to the HUD
        // object itself.
        gui_script = hud->get_component<InGameGUI>();
        store_script = hud;
    }
    // Ratio of the real screen to the native size, per axis: 1 means equal, 2 means twice as wide.
    // The cast keeps the division from dropping the fraction.
    rx = static_cast<float>(e.screen_width()) / native_width;
    ry = static_cast<float>(e.screen_height()) / native_height;
}

void FPSInputController::shoot_pressed() {
    if (GunHanddle* h = gunHanddle.get()) h->Shoot();
}

void FPSInputController::zoom_pressed() {
    if (GunHanddle* h = gunHanddle.get()) h->Zoom();
}

// Closes the zoom through disable_zoom_panel() and not through Zoom(), which zoom_pressed uses.
void FPSInputController::finish_zoom() {
    if (GunHanddle* h = gunHanddle.get()) h->disable_zoom_panel();
}

}  // namespace game
