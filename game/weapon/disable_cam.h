// On the player object: hides the rifle camera object on "disable_the_cam" and shows it again on
// "enable_the_cam" (sent when a visible bullet's flight is over).
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"

namespace game {

class disable_cam : public bv::Component {
    BV_COMPONENT(disable_cam)

    void disable_the_cam();
    void enable_the_cam();

    bv::Ref<bv::GameObject> camera;
};

}  // namespace game
