// A one-shot impact sound: plays one of its clips, picked at random, on the first frame, and
// keeps its pitch on the time scale so that slow motion sounds lower, never below half pitch.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_source.h"

namespace game {

class AS_SoundOnHit : public bv::Component {
    BV_COMPONENT(AS_SoundOnHit)

    void start() override;
    void update() override;

    bv::Ref<bv::AudioSource> audiosource;
    std::vector<bv::Asset<bv::AudioClip>> Sounds;

    static constexpr float kLowestPitch = 0.5f;
    [[nodiscard]] static float pitch_for(float time_scale);
};

}  // namespace game
