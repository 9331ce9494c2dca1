/*
 * Runs an effect's play state on game time: play() resets the clock, update() advances it while
 * playing and ends the effect when its duration is up.
 */
#include "engine/world/scene/particle_effect.h"

#include "engine/core/engine.h"

namespace bv {

BV_DEFINE_COMPONENT(ParticleEffect)

void ParticleEffect::describe(Describe<ParticleEffect>& d) {
    d.field("playing", &ParticleEffect::playing);
    d.field("color", &ParticleEffect::color);
    d.field("size", &ParticleEffect::size);
    d.field("duration", &ParticleEffect::duration);
    d.field("texture", &ParticleEffect::texture);
    d.field("destroy_when_done", &ParticleEffect::destroy_when_done);
    d.message<&ParticleEffect::play>("play");
    d.message<&ParticleEffect::stop>("stop");
}

void ParticleEffect::play() {
    playing = true;
    elapsed_ = 0.0f;
}

void ParticleEffect::stop() { playing = false; }

void ParticleEffect::update() {
    if (!playing) return;
    elapsed_ += delta_time();
    // With duration 0.1 and steps of 0.04, the third update ends it at 0.12.
    if (duration > 0.0f && elapsed_ >= duration) {
        playing = false;
        // Reached on expiry only; stop() leaves the object in place.
        if (destroy_when_done) engine().destroy(game_object());
    }
}

}  // namespace bv
