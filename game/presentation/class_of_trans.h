// A list of transforms that other content points at (a set of spots); it does nothing itself.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"

namespace game {

class class_of_trans : public bv::Component {
    BV_COMPONENT(class_of_trans)

    std::vector<bv::Ref<bv::GameObject>> trasn;
};

}  // namespace game
