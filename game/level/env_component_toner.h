// On the level scene's first frame: switches shadows off on every mesh renderer and removes every
// mesh collider, so ray casts and contacts in the level meet only simple colliders.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class env_component_toner : public bv::Component {
    BV_COMPONENT(env_component_toner)

    void start() override;
};

}  // namespace game
