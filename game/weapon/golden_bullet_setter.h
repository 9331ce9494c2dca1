// Sits in the level scene so that a level never starts frozen: on its first frame it clears the
// golden-effect flag (`golden_effect_controller::is_golden_bullet`) that a golden shot still in
// flight when the previous scene closed would have left set.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class golden_bullet_setter : public bv::Component {
    BV_COMPONENT(golden_bullet_setter)

    void start() override;
};

}  // namespace game
