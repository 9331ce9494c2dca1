/*
 * Scatters short-lived copies of a template around its own position when it starts. The sound
 * comes first and does not depend on the template, so an object without a Prefab can still be
 * heard. Each piece is then placed, given a lifetime, scaled through piece_size and, if it has a
 * rigid body, thrown by a random force.
 */
#include "game/weapon/ExplosionObject.h"

#include <algorithm>

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/world/physics/rigid_body.h"
#include "game/audio/GameManager1.h"
#include "game/weapon/Explosion.h"

namespace game {

BV_DEFINE_COMPONENT(ExplosionObject)

void ExplosionObject::describe(bv::Describe<ExplosionObject>& d) {
    d.field("Force", &ExplosionObject::Force);
    d.field("Prefab", &ExplosionObject::Prefab);
    d.field("Num", &ExplosionObject::Num);
    d.field("Scale", &ExplosionObject::Scale);
    d.field("Sounds", &ExplosionObject::Sounds);
    d.field("LifeTimeObject", &ExplosionObject::LifeTimeObject);
    d.field("RandomScale", &ExplosionObject::RandomScale);
}

int ExplosionObject::piece_size() {
    // The fixed size is returned as it is, even at 0 or below; start() then leaves the copy's own
    // scale alone. With RandomScale and a Scale of 20 the result is 1 to 19.
    if (!RandomScale) return Scale;
    // Sizes 1 up to one below Scale; with Scale 1 (or less) that range is empty and a piece
    // keeps size 1.
    return random_int(1, std::max(1, Scale - 1));
}

void ExplosionObject::start() {
    const bv::Transform& t = transform();
    // play_random_at does not look at the mute setting, so it has to be checked here.
    if (!GameManager1::isSoundMute) play_random_at(*this, Sounds, t.position());
    const bv::Template* piece = Prefab.get();
    if (!piece) return;
    for (int i = 0; i < Num; ++i) {
        // Whole steps divided by 10 give offsets from -1.0 to 0.9 sideways and from -1.0 to 1.9 in
        // height, so pieces start mostly above the centre.
        const bv::Vec3 offset =
            bv::Vec3(static_cast<float>(random_int(-10, 9)), static_cast<float>(random_int(-10, 19)),
                     static_cast<float>(random_int(-10, 9))) /
            10.0f;
        bv::GameObject& copy = bv::instantiate(engine(), *piece, t.position() + offset, t.rotation());
        engine().destroy(copy, LifeTimeObject);
        const int s = piece_size();
        if (s >= 1) copy.transform().set_local_scale(bv::Vec3(static_cast<float>(s)));
        // Each axis is drawn separately between minus and plus its Force component, so a component
        // of 0 gives no push along that axis.
        if (bv::RigidBody* body = copy.get_component<bv::RigidBody>())
            body->add_force(
                {random_real(-Force.x, Force.x), random_real(-Force.y, Force.y), random_real(-Force.z, Force.z)});
    }
}

}  // namespace game
