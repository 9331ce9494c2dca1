/*
 * Plays two clips through one audio source, so only one of them is the source's clip at a time.
 * The source is looked up anew for each message, and without one the message does nothing.
 */
#include "game/weapon/breath_sound.h"

#include "engine/core/game_object.h"
#include "engine/world/audio/audio_source.h"

namespace game {

BV_DEFINE_COMPONENT(breath_sound)

void breath_sound::describe(bv::Describe<breath_sound>& d) {
    d.field("green_sound", &breath_sound::green_sound);
    d.field("red_sound", &breath_sound::red_sound);
    d.message<&breath_sound::play_green_sound>("play_green_sound");
    d.message<&breath_sound::change_sound>("change_sound");
    d.message<&breath_sound::stop_sound>("stop_sound");
}

void breath_sound::play_green_sound() {
    bv::AudioSource* source = get_component<bv::AudioSource>();
    if (!source) return;
    source->set_clip(green_sound);
    source->play();
}

void breath_sound::change_sound() {
    bv::AudioSource* source = get_component<bv::AudioSource>();
    if (!source) return;
    // The calm clip may still be playing, so it is stopped before the source is given the other
    // one.
    source->stop();
    source->set_clip(red_sound);
    source->play();
}

void breath_sound::stop_sound() {
    if (bv::AudioSource* source = get_component<bv::AudioSource>()) source->stop();
}

}  // namespace game
