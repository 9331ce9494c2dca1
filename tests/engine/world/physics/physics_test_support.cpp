/*
 * Builds the small scenes of the physics tests and records the calls their objects receive. Every
 * ContactRecorder appends to one static list, which outlives engines and tests, so a test clears
 * it before building a scene. After stepping, events_of picks out one object's entries in the
 * order they came.
 */
#include "physics_test_support.h"

#include "engine/core/game_object.h"

namespace bv::test {

BV_DEFINE_COMPONENT(ContactRecorder)

void ContactRecorder::describe(Describe<ContactRecorder>& d) { d.field("collisions", &ContactRecorder::collisions); }

std::vector<std::string>& ContactRecorder::events() {
    static std::vector<std::string> e;
    return e;
}

void ContactRecorder::on_trigger_enter(Collider& other) {
    events().push_back(game_object().name() + ":enter:" + other.game_object().name());
}

void ContactRecorder::on_trigger_exit(Collider& other) {
    events().push_back(game_object().name() + ":exit:" + other.game_object().name());
}

void ContactRecorder::on_collision_enter(const Collision& collision) {
    // Names are stored as text, so the entries stay readable after the objects are destroyed.
    events().push_back(game_object().name() + ":collision:" + collision.game_object->name());
    // The pointers inside are good only while the objects they refer to live.
    last_collision = collision;
    ++collisions;
}

std::vector<std::string> events_of(const std::string& object) {
    std::vector<std::string> out;
    // The colon belongs to the prefix so that an object named "zone" does not also collect the
    // events of one named "zone2".
    const std::string prefix = object + ":";
    for (const std::string& e : ContactRecorder::events())
        if (e.starts_with(prefix)) out.push_back(e.substr(prefix.size()));
    return out;
}

GameObject& make_object(Engine& engine, const std::string& name, const Vec3& position, int layer) {
    GameObject& o = engine.create_object(name);
    o.transform().set_position(position);
    o.set_layer(layer);
    return o;
}

BoxCollider& add_box(GameObject& object, const Vec3& size, const Vec3& center) {
    BoxCollider& c = object.add_component<BoxCollider>();
    c.set_size(size);
    c.set_center(center);
    return c;
}

SphereCollider& add_sphere(GameObject& object, float radius, const Vec3& center) {
    SphereCollider& c = object.add_component<SphereCollider>();
    c.set_radius(radius);
    c.set_center(center);
    return c;
}

CapsuleCollider& add_capsule(GameObject& object, float radius, float height, int direction) {
    CapsuleCollider& c = object.add_component<CapsuleCollider>();
    c.set_radius(radius);
    c.set_height(height);
    c.set_direction(direction);
    return c;
}

RigidBody& add_body(GameObject& object, float mass, bool kinematic, bool gravity) {
    RigidBody& b = object.add_component<RigidBody>();
    b.set_mass(mass);
    b.set_kinematic(kinematic);
    b.set_use_gravity(gravity);
    return b;
}

void run_steps(Engine& engine, int steps) {
    // One engine step per fixed step; a test that must act between steps calls this with 1.
    for (int i = 0; i < steps; ++i) engine.step(Engine::kFixedStep);
}

}  // namespace bv::test
