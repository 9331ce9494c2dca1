#include "game/audio/ingame_music.h"

#include "engine/core/game_object.h"
#include "engine/world/audio/audio_source.h"

namespace game {

BV_DEFINE_COMPONENT(ingame_music)

void ingame_music::describe(bv::Describe<ingame_music>& d) {
    d.message("decrease_vol", &ingame_music::decrease_vol);
    d.message("increase_vol", &ingame_music::increase_vol);
}

void ingame_music::decrease_vol() {
    if (bv::AudioSource* source = get_component<bv::AudioSource>()) source->set_volume(kDuckedVolume);
}

void ingame_music::increase_vol() {
    if (bv::AudioSource* source = get_component<bv::AudioSource>()) source->set_volume(kPlayVolume);
}

}  // namespace game
