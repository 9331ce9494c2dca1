// A spinner for props and icons: turns its object every frame about its own x, y or z axis, and
// stands still while a golden shot runs or a guided golden shot lines up, unless it is one of the
// few (`on_golden_bullet`) that keep turning through the slow motion.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class rotate : public bv::Component {
    BV_COMPONENT(rotate)

    void update() override;

    std::string rotate_along = "y";
    float speed = 10.0f;
    bool on_golden_bullet = false;
};

}  // namespace game
