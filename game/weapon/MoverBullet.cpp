/*
 * Each physics step either drives the body along its nose or turns the nose along the body's
 * velocity, then raises Speed for the next step.
 */
#include "game/weapon/MoverBullet.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/world/physics/rigid_body.h"

namespace game {

BV_DEFINE_COMPONENT(MoverBullet)

void MoverBullet::describe(bv::Describe<MoverBullet>& d) {
    describe_weapon(d);
    d.field("Lifetime", &MoverBullet::Lifetime);
    d.field("Speed", &MoverBullet::Speed);
    d.field("SpeedMax", &MoverBullet::SpeedMax);
    d.field("SpeedMult", &MoverBullet::SpeedMult);
}

void MoverBullet::start() { engine().destroy(game_object(), static_cast<float>(Lifetime)); }

void MoverBullet::fixed_update() {
    bv::RigidBody* body = get_component<bv::RigidBody>();
    if (!body) return;
    if (RigidbodyProjectile) {
        const bv::Vec3 v = body->velocity();
        // A body at rest has no direction to look along, so it keeps its rotation.
        if (glm::length(v) > 0.0f) transform().set_rotation(bv::look_rotation(bv::normalized(v)));
    } else {
        body->set_velocity(transform().forward() * Speed);
    }
    // The check precedes the addition, so the last increase can pass SpeedMax by a fraction of one
    // step's gain.
    if (Speed < SpeedMax) Speed += SpeedMult * engine().fixed_delta_time();
}

}  // namespace game
