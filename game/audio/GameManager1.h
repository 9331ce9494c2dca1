// Process-wide sound flags mirrored from the settings "Music" and "Audio" ("yes" = muted),
// loaded when the component is created, and the flag that makes the main menu open on level
// selection when a finished level sends the player back to choose the next one.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class GameManager1 : public bv::Component {
    BV_COMPONENT(GameManager1)

    static bool isMusicMute;
    static bool isSoundMute;
    static bool make_weapon_selection;

    void awake() override;
};

}  // namespace game
