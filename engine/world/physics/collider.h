// Colliders: the shapes objects have in the physics world. Each takes part in ray casts, overlap
// tests, triggers and contacts while it is enabled and its object is active, with the object's
// layer, pose and scale. A collider moves with the nearest RigidBody on its object or above it;
// without one it is static geometry that follows its transform when code moves it.
// Shape fields set through the setters take effect at once.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/physics/shape_queries.h"

namespace bv {

class PhysicsWorld;
class RigidBody;

namespace detail {
struct ColliderRecord;
}

class Collider : public Component {
    BV_COMPONENT(Collider)

    ~Collider() override;

    // The name of the surface's physics material ("Player" on the player's body); empty for none.
    std::string material;

    void on_enable() final;
    void on_disable() final;

    // A trigger reports objects passing through it and stops nothing.
    [[nodiscard]] bool is_trigger() const { return is_trigger_; }
    void set_trigger(bool on);
    // The shape's centre in the object's axes, before scale.
    [[nodiscard]] const Vec3& center() const { return center_; }
    void set_center(const Vec3& center);

    // The shape for a scale (the transform's lossy scale), centred on its own origin.
    [[nodiscard]] virtual ShapeDesc shape(const Vec3& scale) const = 0;
    [[nodiscard]] Vec3 scaled_center(const Vec3& scale) const { return center_ * scale; }

    // The body this collider moves with; null for static geometry.
    [[nodiscard]] RigidBody* attached_rigidbody() const;

protected:
    // Subclasses call this after changing a shape field.
    void shape_changed();

private:
    friend class PhysicsWorld;

    bool is_trigger_ = false;
    Vec3 center_{0.0f};
    PhysicsWorld* world_ = nullptr;
    detail::ColliderRecord* record_ = nullptr;
};

class BoxCollider final : public Collider {
    BV_COMPONENT(BoxCollider)

    [[nodiscard]] const Vec3& size() const { return size_; }
    void set_size(const Vec3& size);
    [[nodiscard]] ShapeDesc shape(const Vec3& scale) const override;

private:
    Vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
    BV_COMPONENT(SphereCollider)

    [[nodiscard]] float radius() const { return radius_; }
    void set_radius(float radius);
    // The radius grows with the largest scale axis: a sphere stays a sphere.
    [[nodiscard]] ShapeDesc shape(const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
    BV_COMPONENT(CapsuleCollider)

    void awake() override;

    [[nodiscard]] float radius() const { return radius_; }
    void set_radius(float radius);
    // End to end, caps included.
    [[nodiscard]] float height() const { return height_; }
    void set_height(float height);
    // The long axis: 0 x, 1 y, 2 z.
    [[nodiscard]] int direction() const { return direction_; }
    void set_direction(int axis);
    // The radius scales with the larger of the two cross axes, the height with the long axis.
    [[nodiscard]] ShapeDesc shape(const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// Content carries mesh colliders, but the engine has no collision meshes: it stands in a box of
// `size` (a unit cube by default, like the cube meshes it is found on), so shots still hit the
// object and code can find and remove the collider.
class MeshCollider final : public Collider {
    BV_COMPONENT(MeshCollider)

    [[nodiscard]] bool convex() const { return convex_; }
    void set_convex(bool on) { convex_ = on; }
    [[nodiscard]] const Vec3& size() const { return size_; }
    void set_size(const Vec3& size);
    [[nodiscard]] ShapeDesc shape(const Vec3& scale) const override;

private:
    bool convex_ = false;
    Vec3 size_{1.0f};
};

}  // namespace bv
