// The aiming breath on the object tagged "breath_sound": calm breathing while the steady-aim time
// is plentiful ("play_green_sound"), heavy breathing once it runs low ("change_sound"), silence
// when the aim ends ("stop_sound"). Plays through the audio source on its own object.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_clip.h"

namespace game {

class breath_sound : public bv::Component {
    BV_COMPONENT(breath_sound)

    void play_green_sound();
    void change_sound();
    void stop_sound();

    bv::Asset<bv::AudioClip> green_sound;
    bv::Asset<bv::AudioClip> red_sound;
};

}  // namespace game
