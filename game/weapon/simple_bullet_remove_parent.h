// A bullet model inside the rifle rig that leaves its parent, staying where it is in the world,
// once its own animation `anim_name` has played to its end.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class simple_bullet_remove_parent : public bv::Component {
    BV_COMPONENT(simple_bullet_remove_parent)

    void update() override;

    std::string anim_name = "simple_bullet_anim";
    bool once = false;
};

}  // namespace game
