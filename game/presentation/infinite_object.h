// An object that is kept across scene changes the first time it is made: later copies, in this
// scene or any later one, destroy themselves as they are created.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class infinite_object : public bv::Component {
    BV_COMPONENT(infinite_object)

    void awake() override;

    static bool objCreated;
};

}  // namespace game
