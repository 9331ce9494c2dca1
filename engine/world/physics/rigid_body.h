// A body the physics world moves: gravity, forces, contacts. The colliders on its object and
// below it (down to the next body) make its shape. A kinematic body is moved by code through its
// transform and pushes dynamic bodies out of its way; a dynamic body writes its pose back into the
// transform after every physics step, and code that sets the transform teleports it.
// Settings changed through the setters take effect at once.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {

class PhysicsWorld;

namespace detail {
struct BodyRecord;
}

// How add_force and add_torque read their argument.
enum class ForceMode : std::uint8_t {
    force,            // mass-dependent, spread over the next physics step
    impulse,          // mass-dependent, at once
    velocity_change,  // mass-independent, at once
    acceleration,     // mass-independent, spread over the next physics step
};

class RigidBody final : public Component {
    BV_COMPONENT(RigidBody)

    ~RigidBody() override;

    void on_enable() override;
    void on_disable() override;

    [[nodiscard]] float mass() const { return mass_; }
    void set_mass(float mass);
    [[nodiscard]] bool is_kinematic() const { return is_kinematic_; }
    void set_kinematic(bool on);
    [[nodiscard]] bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool on);
    [[nodiscard]] bool freeze_rotation() const { return freeze_rotation_; }
    void set_freeze_rotation(bool on);
    // Slowing per second; 0 keeps a body going forever.
    [[nodiscard]] float drag() const { return drag_; }
    void set_drag(float drag);
    [[nodiscard]] float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float drag);

    // Metres per second.
    [[nodiscard]] Vec3 velocity() const;
    void set_velocity(const Vec3& velocity);
    // Radians per second about each world axis.
    [[nodiscard]] Vec3 angular_velocity() const;
    void set_angular_velocity(const Vec3& velocity);

    // Forces act on dynamic bodies only; a kinematic body goes where its transform says.
    void add_force(const Vec3& force, ForceMode mode = ForceMode::force);
    void add_torque(const Vec3& torque, ForceMode mode = ForceMode::force);
    // A push away from center along the line from the centre to this body's centre of mass, the
    // centre first moved down by upwards_modifier so that the push also lifts. Full strength at
    // the centre, falling linearly to nothing at radius; nothing beyond it. A radius of 0 means
    // the full force at any distance.
    void add_explosion_force(float force, const Vec3& center, float radius, float upwards_modifier = 0.0f,
                             ForceMode mode = ForceMode::force);

    // Where forces act: the centre of the shape for a single collider, else the object's origin.
    [[nodiscard]] Vec3 world_center_of_mass() const;
    [[nodiscard]] bool is_sleeping() const;
    void wake_up();

private:
    friend class PhysicsWorld;

    void settings_changed();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angular_drag_ = 0.05f;
    bool is_kinematic_ = false;
    bool use_gravity_ = true;
    bool freeze_rotation_ = false;
    // Mirrors of the simulated values after every step (for dumps), and the values a body starts
    // with when it enters the world.
    Vec3 velocity_{0.0f};
    Vec3 angular_velocity_{0.0f};
    PhysicsWorld* world_ = nullptr;
    detail::BodyRecord* record_ = nullptr;
};

}  // namespace bv
