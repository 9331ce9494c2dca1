// Helpers for physics tests: objects with one collider at a known pose, and a component that
// writes every trigger and contact call it gets into one shared log as
// "<own object>:<event>:<other object>".
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/world/physics/collider.h"
#include "engine/world/physics/physics_world.h"
#include "engine/world/physics/rigid_body.h"

namespace bv::test {

class ContactRecorder : public Component {
    BV_COMPONENT(ContactRecorder)

    static std::vector<std::string>& events();

    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;
    void on_collision_enter(const Collision& collision) override;

    Collision last_collision;
    int collisions = 0;
};

// The shared log's events of one object, without the "<object>:" prefix.
[[nodiscard]] std::vector<std::string> events_of(const std::string& object);

GameObject& make_object(Engine& engine, const std::string& name, const Vec3& position, int layer = 0);
BoxCollider& add_box(GameObject& object, const Vec3& size, const Vec3& center = Vec3(0.0f));
SphereCollider& add_sphere(GameObject& object, float radius, const Vec3& center = Vec3(0.0f));
CapsuleCollider& add_capsule(GameObject& object, float radius, float height, int direction);
RigidBody& add_body(GameObject& object, float mass = 1.0f, bool kinematic = false, bool gravity = true);

// Steps the engine by whole fixed steps.
void run_steps(Engine& engine, int steps);

}  // namespace bv::test
