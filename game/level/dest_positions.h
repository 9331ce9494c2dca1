// The level's destination points for enemy soldiers, authored on the environment; its object
// carries the tag "dest_pos" so the soldiers find the list.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class dest_positions : public bv::Component {
    BV_COMPONENT(dest_positions)

    std::vector<bv::Ref<bv::GameObject>> dest_pos;
};

}  // namespace game
