// The physics world of an engine, on Bullet. Each fixed step: colliders moved by code are brought
// up to date, the simulation steps, dynamic bodies' poses go back into their transforms, then every
// component of both objects involved (disabled ones too) hears on_trigger_enter / _exit and
// on_collision_enter. Triggers need a RigidBody on one side, contacts a dynamic one. Queries see
// every change made by code at once, also within the same frame.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/types.h"

namespace bv {

class Collider;
class RigidBody;

namespace detail {
struct BodyRecord;
struct ColliderRecord;
}  // namespace detail

// Bit i stands for layer i.
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
[[nodiscard]] constexpr std::uint32_t layer_bit(int layer) { return 1u << layer; }

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};      // of the surface hit, pointing out of it
    float distance = 0.0f;  // from the ray's origin
    Collider* collider = nullptr;
    GameObject* object = nullptr;    // the collider's object
    RigidBody* rigidbody = nullptr;  // the body the collider moves with, if any
};

struct ContactPoint {
    Vec3 point{0.0f};         // on the other object's surface
    Vec3 normal{0.0f};        // out of the other object, towards the receiving one
    float separation = 0.0f;  // negative while the shapes overlap
};

// What one side of a new contact is told about the other side. Valid during the call only.
struct Collision {
    Collider* collider = nullptr;       // the other side's collider
    GameObject* game_object = nullptr;  // the other side's object
    RigidBody* rigidbody = nullptr;     // the other side's body, if any
    Collider* this_collider = nullptr;  // the receiving side's collider
    Vec3 relative_velocity{0.0f};       // the other side's velocity minus this side's, before impact
    std::vector<ContactPoint> contacts;
};

class PhysicsWorld final : public EngineSystem {
public:
    static constexpr float kDefaultGravity = -9.81f;
    // Rays asked to go further (infinity included) stop here.
    static constexpr float kMaxRayDistance = 1.0e6f;

private:
    struct Key {
        explicit Key() = default;
    };

public:
    // The engine's world, made and attached on first use; it lives as long as the engine.
    static PhysicsWorld& of(Engine& engine);
    // The engine's world if it has one.
    [[nodiscard]] static PhysicsWorld* find(Engine& engine);

    PhysicsWorld(Engine& engine, Key);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The closest collider the ray enters within max_distance, on a layer in layer_mask. The
    // direction need not be unit length; a zero direction hits nothing. A ray starting inside a
    // collider does not hit that collider.
    [[nodiscard]] std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                                    float max_distance = std::numeric_limits<float>::infinity(),
                                                    std::uint32_t layer_mask = kAllLayers, bool hit_triggers = true);
    // Every collider touching or inside the sphere, each once.
    [[nodiscard]] std::vector<Collider*> overlap_sphere(const Vec3& center, float radius,
                                                        std::uint32_t layer_mask = kAllLayers,
                                                        bool hit_triggers = true);

    [[nodiscard]] Vec3 gravity() const;
    void set_gravity(const Vec3& gravity);

    [[nodiscard]] std::size_t collider_count() const;
    [[nodiscard]] std::size_t body_count() const;

    void fixed_step(double dt) override;

private:
    friend class Collider;
    friend class RigidBody;
    struct Impl;

    void add_collider(Collider& collider);
    // Exits are told when the collider leaves while the engine runs, not while it shuts down.
    void remove_collider(Collider& collider, bool tell_exits);
    void collider_shape_changed(Collider& collider);
    void collider_trigger_changed(Collider& collider);
    void add_body(RigidBody& body);
    void remove_body(RigidBody& body);
    void body_settings_changed(RigidBody& body);

    // The world's hold on the components (their private parts, for the Bullet side).
    static void bind(Collider& collider, PhysicsWorld* world, detail::ColliderRecord* record);
    static void bind(RigidBody& body, PhysicsWorld* world, detail::BodyRecord* record);
    [[nodiscard]] static detail::ColliderRecord* record_of(const Collider& collider);
    [[nodiscard]] static detail::BodyRecord* record_of(const RigidBody& body);
    [[nodiscard]] static Vec3 initial_velocity(const RigidBody& body);
    [[nodiscard]] static Vec3 initial_angular_velocity(const RigidBody& body);
    static void mirror_velocity(RigidBody& body, const Vec3& linear, const Vec3& angular);

    Engine& engine_;
    std::unique_ptr<Impl> impl_;
};

// The same queries on the engine's world; nothing is hit while the engine has no world.
[[nodiscard]] std::optional<RaycastHit> raycast(Engine& engine, const Vec3& origin, const Vec3& direction,
                                                float max_distance = std::numeric_limits<float>::infinity(),
                                                std::uint32_t layer_mask = kAllLayers, bool hit_triggers = true);
[[nodiscard]] std::vector<Collider*> overlap_sphere(Engine& engine, const Vec3& center, float radius,
                                                    std::uint32_t layer_mask = kAllLayers, bool hit_triggers = true);

}  // namespace bv
