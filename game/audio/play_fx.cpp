/*
 * Plays one clip at full volume on request, without consulting GameManager1, so a button still
 * clicks while sound is off; a missing clip or source means silence.
 */
#include "game/audio/play_fx.h"

#include "engine/core/game_object.h"
#include "engine/world/audio/audio_source.h"

namespace game {

BV_DEFINE_COMPONENT(play_fx)

void play_fx::describe(bv::Describe<play_fx>& d) {
    d.field("click_sound", &play_fx::click_sound);
    d.message<&play_fx::play_click_sound>("play_click_sound");
}

void play_fx::play_click_sound() {
    if (!click_sound) return;
    if (bv::AudioSource* source = get_component<bv::AudioSource>()) source->play_one_shot(click_sound, 1.0f);
}

}  // namespace game
