// Enemy hints of the first three levels: when the level starts ("custom_start" from the level
// start) a marker flies from the camera to every soldier already in the level. stop_help hides
// the hints for good.
#pragma once

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class tut_manager : public bv::Component {
    BV_COMPONENT(tut_manager)

    void custom_start();
    void send_hint_effect();
    void stop_help();

    bool should_show_help = false;
    bv::Ref<bv::GameObject> main_camera_obj;
    std::string circle_tex;
    bv::Vec4 circle_texR{0.0f};
    bv::Asset<bv::Template> enemy_hint_obj;
};

}  // namespace game
