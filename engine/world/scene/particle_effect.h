// A simple billboard particle effect (muzzle flash, hit sparks): camera-facing quads of one
// colour and size around the object while it plays. Answers "play" and "stop"; with a duration
// it stops by itself once that much game time has passed, and can then remove its object.
#pragma once

#include <string>

#include "engine/core/describe.h"

namespace bv {

class ParticleEffect : public Component {
    BV_COMPONENT(ParticleEffect)

    // Authored true: plays from the start.
    bool playing = false;
    Color color{1.0f};
    float size = 1.0f;               // world units across one billboard
    float duration = 0.0f;           // seconds of game time; 0 plays until stopped
    std::string texture;             // a texture name; empty for a soft round dot
    bool destroy_when_done = false;  // a one-off effect (blood, a blast) removes its object

    // Starts again from the beginning, also while already playing.
    void play();
    void stop();
    [[nodiscard]] bool is_playing() const { return playing; }
    // Game time since the last play().
    [[nodiscard]] float elapsed() const { return elapsed_; }

    void update() override;

private:
    float elapsed_ = 0.0f;
};

}  // namespace bv
