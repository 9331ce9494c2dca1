// The level music on the object tagged "ingame_music": starts its authored clip on the first frame;
// the steady-aim timer ducks it to 0.28 while the scope is up ("decrease_vol") and brings it back to
// 0.6 ("increase_vol"), whatever volume it was authored with; change_music swaps the tune. Acts on
// the audio source of its own object.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_clip.h"

namespace game {

class ingame_music : public bv::Component {
    BV_COMPONENT(ingame_music)

    static constexpr float kDuckedVolume = 0.28f;
    static constexpr float kPlayVolume = 0.6f;

    void start() override;

    void decrease_vol();
    void increase_vol();
    // 1 picks clip1, anything else clip2.
    void change_music(int i);

    bv::Asset<bv::AudioClip> clip1;
    bv::Asset<bv::AudioClip> clip2;
};

}  // namespace game
