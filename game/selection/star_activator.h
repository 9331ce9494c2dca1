// The star pictures of one open level button: `activate_stars` with a level's best star count
// shows that many of them, in order, and hides the rest.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class star_activator : public bv::Component {
    BV_COMPONENT(star_activator)

    std::vector<bv::Ref<bv::GameObject>> stars;

    void activate_stars(int max_stars);
};

}  // namespace game
