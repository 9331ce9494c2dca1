// Calls in the air strike when a level's last wave has been released (GameManager's
// waves_completed): one copy of the aircraft template at this object's place, once per level,
// while the level is being played (HUD "ingamegui" in mode 0).
#pragma once

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class InGameGUI;

class air_strike_caller : public bv::Component {
    BV_COMPONENT(air_strike_caller)

    void start() override;
    void update() override;

    bv::Asset<bv::Template> aircraft;
    bool called = false;
    bv::Ref<InGameGUI> gui_script;
};

}  // namespace game
