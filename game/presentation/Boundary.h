// A rectangle from `min` to `max`, a plain record for other content.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class Boundary : public bv::Component {
    BV_COMPONENT(Boundary)

    bv::Vec2 min{0.0f};
    bv::Vec2 max{0.0f};
};

}  // namespace game
