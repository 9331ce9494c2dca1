// Hides or destroys its object a while after every activation (a hit effect, a visible bullet),
// and when the object goes away for good tells the player ("enable_the_cam" to "Player"), which
// shows the rifle camera that a flying bullet hid.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/routine.h"

namespace game {

class diable_after : public bv::Component {
    BV_COMPONENT(diable_after)

    void on_enable() override;
    void on_destroy() override;

    bool is_destroy = false;
    float disable_after = 1.5f;
    float destroy_after = 1.5f;

private:
    bv::Routine hide_later(float seconds);
};

}  // namespace game
