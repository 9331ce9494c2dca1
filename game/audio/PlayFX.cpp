/*
 * Turns messages sent by name into one-shot sounds on the object's own audio source. Each handler
 * passes its clip and a fixed volume to play, which holds the mute test and the guards, so a
 * missing clip or source results in silence.
 */
#include "game/audio/PlayFX.h"

#include "engine/core/engine.h"
#include "engine/world/audio/audio_source.h"
#include "game/audio/GameManager1.h"

namespace game {

BV_DEFINE_COMPONENT(PlayFX)

void PlayFX::describe(bv::Describe<PlayFX>& d) {
    d.field("click", &PlayFX::click);
    d.field("air_strike_sound", &PlayFX::air_strike_sound);
    d.field("request_air_strike", &PlayFX::request_air_strike);
    d.field("open_fire", &PlayFX::open_fire);
    d.field("mission_accomplish", &PlayFX::mission_accomplish);
    d.field("under_heavy_fire", &PlayFX::under_heavy_fire);
    d.field("player_killed", &PlayFX::player_killed);
    d.message<&PlayFX::Click>("Click");
    d.message<&PlayFX::play_request_air_strike>("play_request_air_strike");
    d.message<&PlayFX::play_under_heavy_fire>("play_under_heavy_fire");
    d.message<&PlayFX::play_player_killed_sound>("play_player_killed_sound");
    d.message<&PlayFX::play_air_strike_sound>("play_air_strike_sound");
    d.message<&PlayFX::play_open_fire_sound>("play_open_fire_sound");
    d.message<&PlayFX::play_mission_accomplish_sound>("play_mission_accomplish_sound");
}

// The mute flag is read at the moment of the request, so switching sound off blocks new effects
// but does not stop one that has already begun here.
void PlayFX::play(const bv::Asset<bv::AudioClip>& sound, float volume) {
    if (GameManager1::isSoundMute || !sound) return;
    if (bv::AudioSource* source = get_component<bv::AudioSource>()) source->play_one_shot(sound, volume);
}

void PlayFX::Click() { play(click, 0.3f); }
void PlayFX::play_request_air_strike() { play(request_air_strike, 1.0f); }
void PlayFX::play_under_heavy_fire() { play(under_heavy_fire, 1.0f); }
void PlayFX::play_air_strike_sound() { play(air_strike_sound, 1.0f); }
void PlayFX::play_open_fire_sound() { play(open_fire, 1.0f); }
void PlayFX::play_mission_accomplish_sound() { play(mission_accomplish, 1.0f); }

// The list must be tested before drawing: with no entries the upper bound below would be -1.
void PlayFX::play_player_killed_sound() {
    if (GameManager1::isSoundMute || player_killed.empty()) return;
    // With three clips the bounds are 0 and 2, the first and last valid index; an unset entry that
    // gets drawn is dropped by play.
    const int i = engine().random().range_int(0, static_cast<int>(player_killed.size()) - 1);
    play(player_killed[static_cast<std::size_t>(i)], 1.0f);
}

}  // namespace game
