// Numbers the level buttons' labels when the level panel is shown: every text inside the lock's
// open buttons, then inside its locked looks, reads "LEVEL " and its place in the mission; texts
// that read "LOCKED" keep their words.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class GiveLevelNo : public bv::Component {
    BV_COMPONENT(GiveLevelNo)

    static constexpr const char* kLockedText = "LOCKED";

    bv::Ref<bv::GameObject> LockUnLock;
    int count = 1;

    void on_enable() override;
};

}  // namespace game
