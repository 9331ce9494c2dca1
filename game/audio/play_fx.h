// A plain click player for interface buttons: plays its click once on its own audio source,
// whatever the sound setting says (buttons bind play_click_sound in the content).
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_clip.h"

namespace game {

class play_fx : public bv::Component {
    BV_COMPONENT(play_fx)

    void play_click_sound();

    bv::Asset<bv::AudioClip> click_sound;
};

}  // namespace game
