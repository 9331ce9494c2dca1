// Starts the golden bullet's flight on its first frame: the barrel model stays behind where it
// is (and goes 0.5 s later), and the bullet hears "start_moving" and "play_moving_sound".
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"

namespace game {

class golden_bullet_starter : public bv::Component {
    BV_COMPONENT(golden_bullet_starter)

    void start() override;

    bv::Ref<bv::GameObject> barrel_obj;
    // Authored as "start" and "end"; not used by the flight.
    bv::Ref<bv::GameObject> start_point;
    bv::Ref<bv::GameObject> end_point;
    float speed = 20.0f;  // not used by the flight
    bool reached = false;
};

}  // namespace game
