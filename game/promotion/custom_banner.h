// A simple house banner made of several authored banner objects, one shown at a time: starts
// hidden, on_btn_banner shows one at random, close_btn_banner hides them all. Its buttons open
// links.more_games_link1 or the Android store page of a package. Its object is tagged
// "custom_banner"; ads_Object is the object tagged "ads_obj".
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class custom_banner : public bv::Component {
    BV_COMPONENT(custom_banner)

    std::vector<bv::Ref<bv::GameObject>> banners;
    bv::Ref<bv::GameObject> ads_Object;

    void on_enable() override;
    void on_disable() override;

    void on_btn_banner();
    void close_btn_banner();
    void more_game_pressed_1();
    void open_link(const std::string& package);
};

}  // namespace game
