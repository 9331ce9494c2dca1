// Turns the scene's sky slowly: its material's "_Rotation" follows the game clock at a speed
// chosen once at random, so the sky stands still while the game is frozen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/scene/material.h"

namespace game {

class sky_box_rotation : public bv::Component {
    BV_COMPONENT(sky_box_rotation)

    void start() override;
    void update() override;

    // The engine's sky, whichever material it currently is.
    bv::Material* skybox = nullptr;
    float speed = 0.0f;  // degrees per second
};

}  // namespace game
