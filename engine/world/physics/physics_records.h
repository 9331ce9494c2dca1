// What the physics world keeps per collider and per body next to the Bullet objects. Private to
// engine/world/physics: the rest of the engine and the game never see Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/types.h"
#include "engine/world/physics/shape_queries.h"

namespace bv {

class Collider;
class RigidBody;

namespace detail {

struct BodyRecord;
struct ColliderRecord;

// What a Bullet collision object stands for; its user pointer points here.
struct ObjectOwner {
    BodyRecord* body = nullptr;        // the body it is, or the body a trigger rides on
    ColliderRecord* single = nullptr;  // set when the object carries one collider of its own
    bool trigger = false;
    bool dynamic = false;
};

struct ColliderRecord {
    Collider* collider = nullptr;
    std::size_t index = 0;  // in the world's list
    bool trigger = false;   // as registered: a change re-registers the collider
    ShapeDesc desc;
    Vec3 offset{0.0f};  // the shape's centre in the object's axes, scaled
    std::unique_ptr<btCollisionShape> shape;

    BodyRecord* body = nullptr;  // the body it moves with
    bool part = false;           // its shape is part of the body's shape
    // Its own collision object: static geometry, or a trigger riding on a body.
    std::unique_ptr<btCollisionObject> object;
    ObjectOwner owner;
    std::uint64_t synced = 0;  // the sync that last looked at it
    // The shape's frame within the collision object carrying it, for parts of a compound.
    btTransform local = btTransform::getIdentity();
    bool local_is_identity = true;

    // The object's world pose as last seen.
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
};

struct BodyRecord {
    RigidBody* rigidbody = nullptr;
    std::size_t index = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> parts;   // in compound child order
    std::vector<ColliderRecord*> riders;  // triggers moving with it
    ObjectOwner owner;
    std::uint64_t synced = 0;
    // The Bullet body's frame in the object's frame: the shape's frame for a single part.
    btTransform frame = btTransform::getIdentity();
    btVector3 velocity_before_step{0.0f, 0.0f, 0.0f};
    bool was_active = true;

    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

[[nodiscard]] inline btVector3 to_bt(const Vec3& v) { return {v.x, v.y, v.z}; }
[[nodiscard]] inline Vec3 to_vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
[[nodiscard]] inline btQuaternion to_bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
[[nodiscard]] inline Quat to_quat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
[[nodiscard]] inline btTransform to_bt(const Vec3& position, const Quat& rotation) {
    return btTransform(to_bt(rotation), to_bt(position));
}

}  // namespace detail
}  // namespace bv
