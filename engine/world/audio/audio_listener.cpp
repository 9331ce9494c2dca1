/*
 * Copies the object's pose to the audio device on enabling and again in each late update, so that
 * movement made during update is included.
 */
#include "engine/world/audio/audio_listener.h"

#include "engine/core/engine.h"
#include "engine/world/audio/audio_device.h"

namespace bv {

BV_DEFINE_COMPONENT(AudioListener)

void AudioListener::describe(Describe<AudioListener>&) {}

void AudioListener::on_enable() { place(); }

void AudioListener::late_update() { place(); }

void AudioListener::place() {
    const Transform& t = transform();
    engine().services().get<AudioDevice>().set_listener({t.position(), t.forward(), t.up()});
}

}  // namespace bv
