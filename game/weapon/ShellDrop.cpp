/*
 * Answers each collision with a random sound and a short-lived effect, while update() keeps the
 * pitch in line with the time scale.
 */
#include "game/weapon/ShellDrop.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/world/audio/audio_source.h"

namespace game {

BV_DEFINE_COMPONENT(ShellDrop)

void ShellDrop::describe(bv::Describe<ShellDrop>& d) {
    d.field("audiosource", &ShellDrop::audiosource);
    d.field("ParticleHit", &ShellDrop::ParticleHit);
    d.field("Sounds", &ShellDrop::Sounds);
}

void ShellDrop::start() {
    // Without sounds the source is not looked up, and update() returns early for the same reason.
    if (!Sounds.empty()) audiosource = get_component<bv::AudioSource>();
}

void ShellDrop::update() {
    if (Sounds.empty()) return;
    // Time scale 0.8 gives pitch 0.8; 0.3 is held at 0.5.
    if (bv::AudioSource* source = audiosource.get()) source->set_pitch(std::max(bv::Engine::time_scale(), 0.5f));
}

void ShellDrop::on_collision_enter(const bv::Collision& collision) {
    bv::AudioSource* source = audiosource.get();
    if (source && !Sounds.empty())
        source->play_one_shot(Sounds[static_cast<std::size_t>(random_int(0, static_cast<int>(Sounds.size()) - 1))]);
    // The effect does not depend on the sounds: a case without any still leaves one.
    if (const bv::Template* effect = ParticleHit.get()) {
        bv::GameObject& copy = bv::instantiate(engine(), *effect, transform().position(), transform().rotation());
        engine().destroy(copy, 3.0f);
    }
}

}  // namespace game
