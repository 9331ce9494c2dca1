// The interface click and a few combat effects, on the main camera: other components send it
// "Click", "play_request_air_strike", "play_under_heavy_fire", "play_player_killed_sound" and the
// like by name. Each plays once on the camera's audio source, and nothing while sound is off.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_clip.h"

namespace game {

class PlayFX : public bv::Component {
    BV_COMPONENT(PlayFX)

    void Click();
    void play_request_air_strike();
    void play_under_heavy_fire();
    void play_player_killed_sound();
    void play_air_strike_sound();
    void play_open_fire_sound();
    void play_mission_accomplish_sound();

    bv::Asset<bv::AudioClip> click;
    bv::Asset<bv::AudioClip> air_strike_sound;
    bv::Asset<bv::AudioClip> request_air_strike;
    bv::Asset<bv::AudioClip> open_fire;
    bv::Asset<bv::AudioClip> mission_accomplish;
    bv::Asset<bv::AudioClip> under_heavy_fire;
    std::vector<bv::Asset<bv::AudioClip>> player_killed;

private:
    void play(const bv::Asset<bv::AudioClip>& sound, float volume);
};

}  // namespace game
