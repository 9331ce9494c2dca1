// Detaches its object from its parent on the first frame, keeping its place in the world (an
// effect authored under a moving object that must stay behind).
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class remove_parent : public bv::Component {
    BV_COMPONENT(remove_parent)

    void start() override;
};

}  // namespace game
