/*
 * Turns the fields of the collider components into ShapeDesc values and keeps the physics world
 * informed when they change. A setter stores its field and then notifies the world through the
 * base class, which does so only while the collider is registered, between on_enable() and
 * on_disable(). At other times the new value simply waits, because registration reads trigger
 * flag, centre and shape afresh. Each shape() works from the fields and a given scale alone and
 * stores nothing, so the world can ask again whenever the scale changes.
 */
#include "engine/world/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/world/physics/physics_records.h"
#include "engine/world/physics/physics_world.h"
#include "engine/world/physics/rigid_body.h"

namespace bv {
namespace {

// Signs are dropped so that a mirrored scale counts by its size: (1, -3, 2) gives 3.
[[nodiscard]] float largest(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Collider

BV_DEFINE_COMPONENT(Collider)

void Collider::describe(Describe<Collider>& d) {
    d.field("is_trigger", &Collider::is_trigger_);
    d.field("center", &Collider::center_);
    d.field("material", &Collider::material);
}

Collider::~Collider() {
    // Only reached while registered when the engine itself shuts down.
    if (world_) world_->remove_collider(*this, false);
}

// of() makes the world on first use, so nothing has to set it up beforehand.
void Collider::on_enable() { PhysicsWorld::of(engine()).add_collider(*this); }

void Collider::on_disable() {
    if (world_) world_->remove_collider(*this, true);
}

// The early return matters: a real change takes the collider out of the world and puts it back,
// which ends its pairs and sends trigger exits. The flag is stored first because registration
// reads it.
void Collider::set_trigger(bool on) {
    if (is_trigger_ == on) return;
    is_trigger_ = on;
    if (world_) world_->collider_trigger_changed(*this);
}

void Collider::set_center(const Vec3& center) {
    center_ = center;
    shape_changed();
}

void Collider::shape_changed() {
    if (world_) world_->collider_shape_changed(*this);
}

// Null also while the collider is not registered, even if a body sits on the same object.
RigidBody* Collider::attached_rigidbody() const {
    return record_ && record_->body ? record_->body->rigidbody : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Shapes

BV_DEFINE_COMPONENT(BoxCollider)

void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.base<Collider>();
    d.field("size", &BoxCollider::size_);
}

void BoxCollider::set_size(const Vec3& size) {
    size_ = size;
    shape_changed();
}

ShapeDesc BoxCollider::shape(const Vec3& scale) const {
    ShapeDesc s;
    s.kind = ShapeKind::box;
    // Size (2, -1, 4) at scale (1, 3, 0.5) gives half extents (1, 1.5, 1); negative sizes and
    // mirrored scales yield the same box.
    s.half_extents = glm::abs(size_ * scale) * 0.5f;
    return s;
}

BV_DEFINE_COMPONENT(SphereCollider)

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.base<Collider>();
    d.field("radius", &SphereCollider::radius_);
}

void SphereCollider::set_radius(float radius) {
    radius_ = radius;
    shape_changed();
}

ShapeDesc SphereCollider::shape(const Vec3& scale) const {
    ShapeDesc s;
    s.kind = ShapeKind::sphere;
    s.radius = std::abs(radius_) * largest(scale);
    return s;
}

BV_DEFINE_COMPONENT(CapsuleCollider)

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.base<Collider>();
    d.field("radius", &CapsuleCollider::radius_);
    d.field("height", &CapsuleCollider::height_);
    d.field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::awake() {
    // Content sets the field directly; the setter's check runs here for it.
    if (direction_ < 0 || direction_ > 2) {
        log_warning("CapsuleCollider on " + game_object().path() + ": direction " + std::to_string(direction_) +
                    " is not 0 (x), 1 (y) or 2 (z); using 1 (y)");
        direction_ = 1;
    }
}

void CapsuleCollider::set_radius(float radius) {
    radius_ = radius;
    shape_changed();
}

void CapsuleCollider::set_height(float height) {
    height_ = height;
    shape_changed();
}

// A bad axis leaves the current one in place, whereas awake() replaces a bad one from content with
// 1.
void CapsuleCollider::set_direction(int axis) {
    if (axis < 0 || axis > 2) {
        log_warning("CapsuleCollider on " + game_object().path() + ": direction " + std::to_string(axis) +
                    " is not 0 (x), 1 (y) or 2 (z); kept " + std::to_string(direction_));
        return;
    }
    direction_ = axis;
    shape_changed();
}

ShapeDesc CapsuleCollider::shape(const Vec3& scale) const {
    // The clamp keeps s[axis] in range even for a direction that no check has seen yet.
    const int axis = std::clamp(direction_, 0, 2);
    const Vec3 s = glm::abs(scale);
    float cross = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) cross = std::max(cross, s[i]);
    ShapeDesc d;
    d.kind = ShapeKind::capsule;
    d.axis = axis;
    // Radius 0.5, height 2, axis 1 at scale (1, 3, 2): cross is 2, so the radius is 1 and
    // half_height is 2 * 3 * 0.5 - 1 = 2. End to end that is 2 * (2 + 1) = 6, the height times its
    // scale.
    d.radius = std::abs(radius_) * cross;
    // A capsule shorter than its width is a sphere.
    d.half_height = std::max(0.0f, std::abs(height_) * s[axis] * 0.5f - d.radius);
    return d;
}

BV_DEFINE_COMPONENT(MeshCollider)

void MeshCollider::describe(Describe<MeshCollider>& d) {
    d.base<Collider>();
    d.field("convex", &MeshCollider::convex_);
    d.field("size", &MeshCollider::size_);
}

void MeshCollider::set_size(const Vec3& size) {
    size_ = size;
    shape_changed();
}

ShapeDesc MeshCollider::shape(const Vec3& scale) const {
    ShapeDesc s;
    s.kind = ShapeKind::box;
    s.half_extents = glm::abs(size_ * scale) * 0.5f;
    return s;
}

}  // namespace bv
