// Keeps the cursor free on menu screens: every frame it releases any cursor lock a level left.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/scene/texture.h"

namespace game {

class MenuGUI : public bv::Component {
    BV_COMPONENT(MenuGUI)

    void update() override;

    bv::Asset<bv::Texture> logo;
};

}  // namespace game
