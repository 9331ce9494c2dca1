/*
 * Controls the audio source beside it: start plays the clip the source already carries, and
 * messages later replace the clip or set one of two fixed volumes.
 */
#include "game/audio/ingame_music.h"

#include "engine/core/game_object.h"
#include "engine/world/audio/audio_source.h"

namespace game {

BV_DEFINE_COMPONENT(ingame_music)

void ingame_music::describe(bv::Describe<ingame_music>& d) {
    d.field("clip1", &ingame_music::clip1);
    d.field("clip2", &ingame_music::clip2);
    d.message<&ingame_music::decrease_vol>("decrease_vol");
    d.message<&ingame_music::increase_vol>("increase_vol");
    d.message<&ingame_music::change_music>("change_music");
}

void ingame_music::start() {
    // A scene without a tune keeps its music object silent rather than warning about it.
    if (bv::AudioSource* source = get_component<bv::AudioSource>(); source && source->clip) source->play();
}

void ingame_music::change_music(int i) {
    bv::AudioSource* source = get_component<bv::AudioSource>();
    if (!source) return;
    // The old tune is stopped before the clip is replaced, so choosing an unset clip leaves
    // silence. The volume is not touched, so a swap while ducked stays ducked.
    source->stop();
    source->set_clip(i == 1 ? clip1 : clip2);
    if (source->clip) source->play();
}

// Sets an absolute level, so repeated calls do not make the music quieter still.
void ingame_music::decrease_vol() {
    if (bv::AudioSource* source = get_component<bv::AudioSource>()) source->set_volume(kDuckedVolume);
}

void ingame_music::increase_vol() {
    if (bv::AudioSource* source = get_component<bv::AudioSource>()) source->set_volume(kPlayVolume);
}

}  // namespace game
