// Slows one clip of its object's animation player to 0.3 of its speed on the first frame (a
// waving flag, a slow idle).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/animation/animation.h"

namespace game {

class animation_acc_time : public bv::Component {
    BV_COMPONENT(animation_acc_time)

    void start() override;

    bv::Ref<bv::Animation> anim_com;
    std::string animation_name;
};

}  // namespace game
