// A blast picture's push: when it starts, one of its `Sounds` plays where it stands and every
// body with a collider within `Radius` is pushed away with `Force`.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_clip.h"

namespace game {

class Explosion : public bv::Component {
    BV_COMPONENT(Explosion)

    void start() override;

    int Force = 0;
    int Radius = 0;
    std::vector<bv::Asset<bv::AudioClip>> Sounds;
};

// One of `sounds`, picked at random, played once at `position`; nothing when the list is empty.
void play_random_at(bv::Component& owner, const std::vector<bv::Asset<bv::AudioClip>>& sounds,
                    const bv::Vec3& position);

}  // namespace game
