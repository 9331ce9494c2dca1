// On the scope overlay (tag "zoom_panel"): shows the steady-aim time bar on "enable_time_bar"
// when the scope comes up and hides it on "disable_time_bar" when the aim ends.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"

namespace game {

class enable_time_for_shoot : public bv::Component {
    BV_COMPONENT(enable_time_for_shoot)

    void enable_time_bar();
    void disable_time_bar();

    bv::Ref<bv::GameObject> time_bar;
};

}  // namespace game
