// The ejected cartridge case: each time it hits something it plays one of `Sounds` at random on
// its own audio source (pitched down with slow motion, not below 0.5) and leaves a `ParticleHit`
// effect there for 3 s.
#pragma once

#include <vector>

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_clip.h"

namespace bv {
class AudioSource;
}

namespace game {

class ShellDrop : public bv::Component {
    BV_COMPONENT(ShellDrop)

    void start() override;
    void update() override;
    void on_collision_enter(const bv::Collision& collision) override;

    bv::Ref<bv::AudioSource> audiosource;
    bv::Asset<bv::Template> ParticleHit;
    std::vector<bv::Asset<bv::AudioClip>> Sounds;
};

}  // namespace game
