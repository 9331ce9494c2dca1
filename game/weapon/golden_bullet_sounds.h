// The golden bullet's fire, flight and hit sounds ("play_fire_sound", "play_moving_sound",
// "play_hit_sound"), played through an audio player that leaves the bullet on its first frame so
// the hit still sounds after the bullet is gone. Silent while bullet_manager's `is_sound_on` is off
// and while sound is off ("Audio").
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_clip.h"

namespace bv {
class AudioSource;
}

namespace game {

class golden_bullet_sounds : public bv::Component {
    BV_COMPONENT(golden_bullet_sounds)

    void start() override;

    void play_fire_sound();
    void play_moving_sound();
    void play_hit_sound();
    void set_repeating();

    bv::Asset<bv::AudioClip> bullet_fire_sound;
    bv::Asset<bv::AudioClip> bullet_moving_sound;
    bv::Asset<bv::AudioClip> bullet_hit_sound;
    bv::Ref<bv::AudioSource> audio_player;

private:
    void play_once(const bv::Asset<bv::AudioClip>& sound, bv::AudioSource* source);
};

}  // namespace game
