// The air strike's guided shot: turns the view to the nearest target board, raises the scope and
// fires a centre shot that flies golden. `is_auto_shot` is set while it runs.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class guided_golden_shot : public bv::Component {
    BV_COMPONENT(guided_golden_shot)

    static bool is_auto_shot;

    void play_golden_shot();
};

}  // namespace game
