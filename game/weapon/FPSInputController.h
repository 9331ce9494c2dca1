// The input relay on the player object: the touch look sends "shoot_pressed", "zoom_pressed"
// and "finish_zoom" to the "Player", and this hands them to the rifle holder on the same object.
// It keeps the HUD (tag "ingamegui") and the screen's scale against the authored 1280 × 800.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/weapon/GunHanddle.h"

namespace game {

class InGameGUI;

class FPSInputController : public bv::Component {
    BV_COMPONENT(FPSInputController)

    void start() override;

    void shoot_pressed();
    void zoom_pressed();
    void finish_zoom();

    bv::Ref<GunHanddle> gunHanddle;
    bv::Ref<bv::GameObject> touchShoot;
    bv::Ref<bv::GameObject> touchZoom;
    std::string ImgButton;
    float TouchSensMult = 0.05f;
    bv::Ref<InGameGUI> gui_script;
    bv::Ref<bv::GameObject> store_script;  // the object of the HUD, which carries the store
    float native_width = 1280.0f;
    float native_height = 800.0f;
    float rx = 0.0f;
    float ry = 0.0f;
};

}  // namespace game
