// What the HUD ("ingamegui") shows of the launchers: the crosshair while the current weapon uses
// it and the rifle's scope is down, red while it lies on an enemy, and the rockets left. Reads the HUD's flags every frame;
// the text is rewritten only when the count changes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Image;
class Text;
}  // namespace bv

namespace game {

class InGameGUI;

class launcher_sight : public bv::Component {
    BV_COMPONENT(launcher_sight)

    void start() override;
    void late_update() override;

    bv::Ref<bv::Image> crosshair;
    bv::Ref<bv::Text> rockets_text;
    bv::Color normal_color{1.0f, 1.0f, 1.0f, 0.9f};
    bv::Color enemy_color{0.95f, 0.12f, 0.08f, 1.0f};
    bv::Ref<InGameGUI> gui_script;
    int shown_rockets = -1;
};

}  // namespace game
