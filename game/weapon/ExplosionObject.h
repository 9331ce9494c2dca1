// Debris of a blast: when it starts, one of its `Sounds` plays (unless sound is muted) and `Num`
// copies of `Prefab` fly off from around it, each `Scale` big (or of a random size up to it) and
// removed after `LifeTimeObject` seconds.
#pragma once

#include <vector>

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_clip.h"

namespace game {

class ExplosionObject : public bv::Component {
    BV_COMPONENT(ExplosionObject)

    void start() override;

    // The size of one piece: a random whole size below `Scale` with `RandomScale`, never below 1.
    [[nodiscard]] int piece_size();

    bv::Vec3 Force{0.0f};
    bv::Asset<bv::Template> Prefab;
    int Num = 0;
    int Scale = 20;
    std::vector<bv::Asset<bv::AudioClip>> Sounds;
    float LifeTimeObject = 2.0f;
    bool RandomScale = false;
};

}  // namespace game
