/*
 * Starts one random clip at a pitch taken from the time scale, then refreshes that pitch on every
 * update.
 */
#include "game/presentation/AS_SoundOnHit.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace game {

BV_DEFINE_COMPONENT(AS_SoundOnHit)

void AS_SoundOnHit::describe(bv::Describe<AS_SoundOnHit>& d) {
    d.field("audiosource", &AS_SoundOnHit::audiosource);
    d.field("Sounds", &AS_SoundOnHit::Sounds);
}

// A time scale of 0.2 gives 0.5 and 1.0 gives 1.0; there is no upper limit.
float AS_SoundOnHit::pitch_for(float time_scale) { return std::max(time_scale, kLowestPitch); }

void AS_SoundOnHit::start() {
    bv::AudioSource* source = get_component<bv::AudioSource>();
    // The empty check also keeps the upper index below from becoming -1.
    if (!source || Sounds.empty()) return;
    audiosource = source;
    source->set_pitch(pitch_for(bv::Engine::time_scale()));
    source->set_clip(Sounds[static_cast<std::size_t>(random_int(0, static_cast<int>(Sounds.size()) - 1))]);
    source->set_loop(false);
    source->play();
}

void AS_SoundOnHit::update() {
    if (audiosource) audiosource->set_pitch(pitch_for(bv::Engine::time_scale()));
}

}  // namespace game
