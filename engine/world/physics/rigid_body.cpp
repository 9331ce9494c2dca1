/*
 * Hands a body's settings, velocities and forces to Bullet. Enabling adds the body to the engine's
 * PhysicsWorld; disabling or destroying removes it while world_ is set. Setters store the new
 * value first and then pass it on, so a body outside the world simply keeps it. Forces need
 * record_ and a body that is not kinematic; otherwise they are dropped, not saved for later.
 */
#include "engine/world/physics/rigid_body.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/world/physics/physics_records.h"
#include "engine/world/physics/physics_world.h"

namespace bv {

using detail::to_bt;
using detail::to_vec;

BV_DEFINE_COMPONENT(RigidBody)

void RigidBody::describe(Describe<RigidBody>& d) {
    d.field("mass", &RigidBody::mass_);
    d.field("drag", &RigidBody::drag_);
    d.field("angular_drag", &RigidBody::angular_drag_);
    d.field("is_kinematic", &RigidBody::is_kinematic_);
    d.field("use_gravity", &RigidBody::use_gravity_);
    d.field("freeze_rotation", &RigidBody::freeze_rotation_);
    // The stored members are bound, not the getters, so this sees the value of velocity_ rather
    // than asking Bullet.
    d.field("velocity", &RigidBody::velocity_);
    d.field("angular_velocity", &RigidBody::angular_velocity_);
}

RigidBody::~RigidBody() {
    if (world_) world_->remove_body(*this);
}

void RigidBody::on_enable() { PhysicsWorld::of(engine()).add_body(*this); }

void RigidBody::on_disable() {
    if (world_) world_->remove_body(*this);
}

void RigidBody::settings_changed() {
    if (world_) world_->body_settings_changed(*this);
}

void RigidBody::set_mass(float mass) {
    mass_ = mass;
    settings_changed();
}

void RigidBody::set_kinematic(bool on) {
    if (is_kinematic_ == on) return;
    is_kinematic_ = on;
    settings_changed();
}

void RigidBody::set_use_gravity(bool on) {
    if (use_gravity_ == on) return;
    use_gravity_ = on;
    settings_changed();
}

void RigidBody::set_freeze_rotation(bool on) {
    if (freeze_rotation_ == on) return;
    freeze_rotation_ = on;
    settings_changed();
}

void RigidBody::set_drag(float drag) {
    drag_ = drag;
    settings_changed();
}

void RigidBody::set_angular_drag(float drag) {
    angular_drag_ = drag;
    settings_changed();
}

Vec3 RigidBody::velocity() const { return record_ ? to_vec(record_->body->getLinearVelocity()) : velocity_; }

void RigidBody::set_velocity(const Vec3& velocity) {
    // Stored even when the body is outside the world or kinematic, since it is the value the body
    // enters the world with.
    velocity_ = velocity;
    if (!record_ || is_kinematic_) return;
    record_->body->setLinearVelocity(to_bt(velocity));
    // Setting a velocity does not wake a body in Bullet, and a sleeping one is not moved, so it is
    // activated explicitly.
    record_->body->activate(true);
}

Vec3 RigidBody::angular_velocity() const {
    return record_ ? to_vec(record_->body->getAngularVelocity()) : angular_velocity_;
}

void RigidBody::set_angular_velocity(const Vec3& velocity) {
    // With rotation frozen the request becomes zero, in the stored value as well as in Bullet.
    angular_velocity_ = freeze_rotation_ ? Vec3(0.0f) : velocity;
    if (!record_ || is_kinematic_) return;
    record_->body->setAngularVelocity(to_bt(angular_velocity_));
    record_->body->activate(true);
}

void RigidBody::add_force(const Vec3& force, ForceMode mode) {
    if (!record_ || is_kinematic_) return;
    btRigidBody& b = *record_->body;
    b.activate(true);
    switch (mode) {
        case ForceMode::force: b.applyCentralForce(to_bt(force)); break;
        // Bullet divides a force by mass, so dividing by the inverse mass cancels that: at mass 2
        // an acceleration of 3 becomes a force of 3 / 0.5 = 6.
        case ForceMode::acceleration: b.applyCentralForce(to_bt(force) / b.getInvMass()); break;
        case ForceMode::impulse: b.applyCentralImpulse(to_bt(force)); break;
        case ForceMode::velocity_change:
            // The linear factor is applied by hand, because setLinearVelocity does not apply it as
            // the force and impulse calls do.
            b.setLinearVelocity(b.getLinearVelocity() + to_bt(force) * b.getLinearFactor());
            break;
    }
}

void RigidBody::add_torque(const Vec3& torque, ForceMode mode) {
    if (!record_ || is_kinematic_) return;
    btRigidBody& b = *record_->body;
    b.activate(true);
    const btVector3 t = to_bt(torque);
    switch (mode) {
        case ForceMode::force: b.applyTorque(t); break;
        case ForceMode::impulse: b.applyTorqueImpulse(t); break;
        case ForceMode::acceleration:
            // Mass-independent: the same turn as a velocity change spread over one step.
            b.setAngularVelocity(b.getAngularVelocity() +
                                 t * b.getAngularFactor() * static_cast<btScalar>(Engine::kFixedStep));
            break;
        case ForceMode::velocity_change: b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor()); break;
    }
}

void RigidBody::add_explosion_force(float force, const Vec3& center, float radius, float upwards_modifier,
                                    ForceMode mode) {
    if (!record_ || is_kinematic_) return;
    const Vec3 body = world_center_of_mass();
    const float distance = glm::length(body - center);
    if (radius > 0.0f && distance > radius) return;
    // With force 100 and radius 10, a body 4 away gets 1 - 4 / 10 = 0.6 of it, so 60. The distance
    // is taken from the true centre; upwards_modifier only tilts the direction.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    Vec3 push_from = center;
    push_from.y -= upwards_modifier;
    add_force(normalized(body - push_from) * (force * falloff), mode);
}

Vec3 RigidBody::world_center_of_mass() const {
    return record_ ? to_vec(record_->body->getCenterOfMassPosition()) : transform().position();
}

bool RigidBody::is_sleeping() const {
    // A kinematic body does not count as asleep, nor does one outside the world.
    return record_ && !is_kinematic_ && record_->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wake_up() {
    if (record_) record_->body->activate(true);
}

}  // namespace bv
