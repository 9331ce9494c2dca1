/*
 * Polls the shared mute flags of GameManager1 every frame and copies the one that applies onto the
 * audio source, so code that flips a flag needs no link to the sources.
 */
#include "game/audio/AudioPause1.h"

#include "engine/core/engine.h"
#include "engine/world/audio/audio_source.h"
#include "game/audio/GameManager1.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(AudioPause1)

void AudioPause1::describe(bv::Describe<AudioPause1>& d) { d.field("isMusic", &AudioPause1::isMusic); }

bool AudioPause1::muted() const { return isMusic ? GameManager1::isMusicMute : GameManager1::isSoundMute; }

void AudioPause1::reload_and_apply() {
    // Only the sound flag is reread here; the music flag is used as it stands in GameManager1.
    GameManager1::isSoundMute = engine().settings().get_string(progress::audio, "no") == "yes";
    if (bv::AudioSource* source = get_component<bv::AudioSource>()) source->set_mute(muted());
}

void AudioPause1::awake() { reload_and_apply(); }
void AudioPause1::start() { reload_and_apply(); }

void AudioPause1::update() {
    bv::AudioSource* source = get_component<bv::AudioSource>();
    // Comparing first limits set_mute to frames where source and flag disagree.
    if (source && source->mute != muted()) source->set_mute(muted());
}

}  // namespace game
