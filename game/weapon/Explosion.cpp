/*
 * Plays one random sound and pushes nearby bodies once, at start, without dealing damage. The
 * sound goes through play_random_at, which ExplosionObject also uses for its debris.
 */
#include "game/weapon/Explosion.h"

#include "engine/core/engine.h"
#include "engine/world/audio/audio_source.h"
#include "engine/world/physics/collider.h"
#include "engine/world/physics/physics_world.h"
#include "engine/world/physics/rigid_body.h"

namespace game {

namespace {
constexpr float kBlastLift = 3.0f;
}

BV_DEFINE_COMPONENT(Explosion)

void Explosion::describe(bv::Describe<Explosion>& d) {
    d.field("Force", &Explosion::Force);
    d.field("Radius", &Explosion::Radius);
    d.field("Sounds", &Explosion::Sounds);
}

void play_random_at(bv::Component& owner, const std::vector<bv::Asset<bv::AudioClip>>& sounds,
                    const bv::Vec3& position) {
    // With an empty list the upper bound below would be -1 and there would be no element to index,
    // so this must come before the draw.
    if (sounds.empty()) return;
    const auto pick = static_cast<std::size_t>(owner.random_int(0, static_cast<int>(sounds.size()) - 1));
    bv::play_clip_at_point(owner.engine(), sounds[pick], position);
}

void Explosion::start() {
    const bv::Vec3 centre = transform().position();
    const auto radius = static_cast<float>(Radius);
    const std::vector<bv::Collider*> near = bv::overlap_sphere(engine(), centre, radius);
    play_random_at(*this, Sounds, centre);
    // A body is reached through its colliders, so one with two colliders in range is pushed twice.
    // Colliders without a body are passed over.
    for (bv::Collider* c : near)
        if (bv::RigidBody* body = c->attached_rigidbody())
            body->add_explosion_force(static_cast<float>(Force), centre, radius, kBlastLift);
}

}  // namespace game
