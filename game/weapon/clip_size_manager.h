// The rifle's clip display: entry i of `bullets` (from 1; entry 0 is left alone) shows while at
// least i cartridges are loaded, as told by the rifle's "set_bullet_active"; a count below the
// full clip also shows the spent-cartridge animation. Starts full at the weapon's clip-size level.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"

namespace game {

class clip_size_manager : public bv::Component {
    BV_COMPONENT(clip_size_manager)

    void start() override;

    void set_bullet_active(int numbers);

    std::vector<bv::Ref<bv::GameObject>> bullets;
    bv::Ref<bv::GameObject> fired_bullet_anim;
    int last_time_bullets = 0;
};

}  // namespace game
