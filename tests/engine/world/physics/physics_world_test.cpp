/*
 * Tests the physics world through the engine, with scenes whose answers can be worked out by hand.
 * The query tests place colliders, change or remove them, and compare the next raycast or sphere
 * overlap with the expected surface. The event tests run fixed steps and compare what
 * ContactRecorder wrote; its log is shared by the whole process, so each scene clears it first and
 * gets its own Engine. Several tests are tables whose rows build on a fresh engine and are named
 * in the failure output.
 */
#include "engine/world/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "physics_test_support.h"

namespace bv {
namespace {

using test::add_body;
using test::add_box;
using test::add_capsule;
using test::add_sphere;
using test::ContactRecorder;
using test::events_of;
using test::make_object;
using test::run_steps;

constexpr float kTol = 1e-4f;

void expect_near(const Vec3& actual, const Vec3& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Turns a miss into the text "none", so that one table column can expect either an object or
// nothing.
[[nodiscard]] std::string hit_name(const std::optional<RaycastHit>& hit) {
    return hit ? hit->object->name() : std::string("none");
}

// A set drops order and duplicates: the tests do not depend on the order of overlap results, and
// an object found through two colliders counts once.
[[nodiscard]] std::set<std::string> names(const std::vector<Collider*>& colliders) {
    std::set<std::string> out;
    for (const Collider* c : colliders) out.insert(c->game_object().name());
    return out;
}

struct RayCase {
    const char* what;
    std::function<void(Engine&)> build;  // makes the object named "target" and maybe others
    Vec3 origin;
    Vec3 direction;
    Vec3 point;
    Vec3 normal;
};

TEST(PhysicsWorld, RaycastHitsEachShapeAtItsSurface) {
    // The x and z parts of a unit normal turned 45 degrees between the axes.
    const float s45 = std::sqrt(0.5f);
    // clang-format off
    const RayCase cases[] = {
        {"box",
         [](Engine& e) { add_box(make_object(e, "target", {0.0f, 0.0f, 10.0f}), {2.0f, 2.0f, 2.0f}); },
         {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 9.0f}, {0.0f, 0.0f, -1.0f}},
        {"box with a centre",
         [](Engine& e) {
             // The box's middle lies at z = 10 + 3 = 13 and its half depth is 1, so the near face
             // is at 12.
             add_box(make_object(e, "target", {0.0f, 0.0f, 10.0f}), {2.0f, 2.0f, 2.0f}, {0.0f, 0.0f, 3.0f});
         },
         {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 12.0f}, {0.0f, 0.0f, -1.0f}},
        {"scaled box",
         [](Engine& e) {
             GameObject& o = make_object(e, "target", {10.0f, 0.0f, 0.0f});
             o.transform().set_local_scale({4.0f, 2.0f, 2.0f});
             // The middle is at 10 + 0.25 * 4 = 11 and the half width is 2. The ray runs at y =
             // 0.9, which hits only if the height is scaled too: the unscaled half height of 0.5
             // would let it pass.
             add_box(o, {1.0f, 1.0f, 1.0f}, {0.25f, 0.0f, 0.0f});  // the centre scales: x 9..13
         },
         {0.0f, 0.9f, 0.0f}, {1.0f, 0.0f, 0.0f}, {9.0f, 0.9f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {"box turned 45 degrees about y",
         [](Engine& e) {
             GameObject& o = make_object(e, "target", {0.0f, 0.0f, 10.0f});
             o.transform().set_euler_angles({0.0f, 45.0f, 0.0f});
             // An edge now faces the ray at z = 10 - sqrt(2). At x = 0.3 the 45 degree face lies
             // another 0.3 farther back.
             add_box(o, {2.0f, 2.0f, 2.0f});
         },
         {0.3f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.3f, 0.0f, 10.0f + 0.3f - std::sqrt(2.0f)}, {s45, 0.0f, -s45}},
        {"box on a child of a scaled parent",
         [](Engine& e) {
             GameObject& parent = make_object(e, "parent", {0.0f, 0.0f, 10.0f});
             parent.transform().set_local_scale({2.0f, 2.0f, 2.0f});
             GameObject& child = e.create_object("target", &parent);
             // The parent's scale stretches both the offset and the box: the middle is at 10 + 1 *
             // 2 = 12 and the half depth is 1, giving a face at 11.
             child.transform().set_local_position({0.0f, 0.0f, 1.0f});
             add_box(child, {1.0f, 1.0f, 1.0f});
         },
         {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 11.0f}, {0.0f, 0.0f, -1.0f}},
        {"sphere",
         [](Engine& e) { add_sphere(make_object(e, "target", {0.0f, 0.0f, 10.0f}), 1.0f); },
         {0.5f, 0.3f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.5f, 0.3f, 10.0f - std::sqrt(0.66f)},
         {0.5f, 0.3f, -std::sqrt(0.66f)}},
        {"sphere scaled by its largest axis",
         [](Engine& e) {
             GameObject& o = make_object(e, "target", {10.0f, 0.0f, 0.0f});
             o.transform().set_local_scale({1.0f, 3.0f, 2.0f});
             // A sphere stays round, so the largest scale, 3, sets the radius to 1.5 although the
             // ray travels along x, where the scale is 1. The surface is at 10 - 1.5 = 8.5.
             add_sphere(o, 0.5f);
         },
         {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {8.5f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {"capsule side",
         [](Engine& e) { add_capsule(make_object(e, "target", {0.0f, 10.0f, 0.0f}), 0.5f, 3.0f, 1); },
         {-5.0f, 10.3f, 0.0f}, {1.0f, 0.0f, 0.0f}, {-0.5f, 10.3f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {"capsule end cap",
         [](Engine& e) { add_capsule(make_object(e, "target", {0.0f, 10.0f, 0.0f}), 0.5f, 3.0f, 1); },
         {0.2f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.2f, 9.0f - std::sqrt(0.21f), 0.0f},
         {0.4f, -std::sqrt(0.21f) / 0.5f, 0.0f}},
        {"capsule along x, end on",
         [](Engine& e) { add_capsule(make_object(e, "target", {0.0f, 0.0f, 10.0f}), 0.5f, 2.0f, 0); },
         {-10.0f, 0.0f, 10.0f}, {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 10.0f}, {-1.0f, 0.0f, 0.0f}},
        {"capsule along z, side on",
         [](Engine& e) { add_capsule(make_object(e, "target", {0.0f, 0.0f, 10.0f}), 0.5f, 4.0f, 2); },
         {-10.0f, 0.0f, 11.0f}, {1.0f, 0.0f, 0.0f}, {-0.5f, 0.0f, 11.0f}, {-1.0f, 0.0f, 0.0f}},
        {"mesh collider stands in a unit box",
         [](Engine& e) {
             GameObject& o = make_object(e, "target", {0.0f, 0.0f, 10.0f});
             o.transform().set_local_scale({2.0f, 2.0f, 2.0f});
             // No mesh is assigned; the unit box is doubled by the scale, so its near face is at
             // 10 - 1 = 9.
             o.add_component<MeshCollider>();
         },
         {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 9.0f}, {0.0f, 0.0f, -1.0f}},
        {"nearest of two along the ray",
         [](Engine& e) {
             // The farther box is made first, so the target cannot win merely by being the first
             // one created.
             add_box(make_object(e, "far", {0.0f, 0.0f, 20.0f}), {2.0f, 2.0f, 2.0f});
             add_sphere(make_object(e, "target", {0.0f, 0.0f, 10.0f}), 1.0f);
         },
         {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 9.0f}, {0.0f, 0.0f, -1.0f}},
        {"second shape of one body",
         [](Engine& e) {
             GameObject& o = make_object(e, "target", {0.0f, 0.0f, 10.0f});
             add_box(o, {1.0f, 1.0f, 1.0f});
             // The ray at x = 3 misses the box and meets only this sphere. At y = 0.6 its surface
             // is sqrt(1 - 0.36) = 0.8 in front of its centre, at z = 9.2.
             add_sphere(o, 1.0f, {3.0f, 0.0f, 0.0f});
             add_body(o, 1.0f, true);
         },
         {3.0f, 0.6f, 0.0f}, {0.0f, 0.0f, 1.0f}, {3.0f, 0.6f, 9.2f}, {0.0f, 0.6f, -0.8f}},
    };
    // clang-format on
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        c.build(engine);
        // The direction is deliberately not of unit length: the reported distance must stay in
        // world units and not shrink by the factor of 3.
        const std::optional<RaycastHit> hit = raycast(engine, c.origin, c.direction * 3.0f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object->name(), "target");
        // The two fields of a hit must agree on the object.
        EXPECT_EQ(&hit->collider->game_object(), hit->object);
        expect_near(hit->point, c.point);
        expect_near(hit->normal, c.normal);
        EXPECT_NEAR(hit->distance, glm::length(c.point - c.origin), kTol);
    }
}

TEST(PhysicsWorld, RaycastHonoursMaxDistanceWhateverTheDirectionLength) {
    Engine engine;
    add_box(make_object(engine, "wall", {0.0f, 0.0f, 10.0f}), {2.0f, 2.0f, 2.0f});  // near face at z = 9
    const Vec3 long_direction{0.0f, 0.0f, 100.0f};
    // The limit is measured in world units. Were it multiplied by the direction's length of 100,
    // 8.99 would reach far beyond the wall and this would hit. The pair 8.99 and 9.01 brackets the
    // face at 9.
    EXPECT_FALSE(raycast(engine, {0.0f, 0.0f, 0.0f}, long_direction, 8.99f).has_value());
    const std::optional<RaycastHit> hit = raycast(engine, {0.0f, 0.0f, 0.0f}, long_direction, 9.01f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 9.0f, kTol);
    EXPECT_TRUE(raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.001f}).has_value());  // no limit
    // Input that describes no usable ray is answered as a miss: here a direction without length,
    // then a negative limit, then a direction holding NaN.
    EXPECT_FALSE(raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 100.0f).has_value());
    EXPECT_FALSE(raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, -1.0f).has_value());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(raycast(engine, {0.0f, 0.0f, 0.0f}, {nan, 0, 1}, 100.0f).has_value());
}

TEST(PhysicsWorld, LayerMaskExcludesExactlyItsLayers) {
    Engine engine;
    // One box per layer along the ray, nearest first.
    const int layers[] = {0, 3, 8, 31};
    // The boxes stand at z = 5, 10, 15 and 20, so the hit shows the nearest layer the mask lets
    // through. Layer 31 uses the top bit of the 32-bit mask.
    for (int i = 0; i < 4; ++i)
        add_box(make_object(engine, "layer" + std::to_string(layers[i]), {0.0f, 0.0f, 5.0f * static_cast<float>(i + 1)},
                            layers[i]),
                {1.0f, 1.0f, 1.0f});
    // clang-format off
    const struct {
        // A set bit lets its layer be hit, so leaving layers out means inverting their bits.
        std::uint32_t mask;
        const char* hit;
    } cases[] = {
        {kAllLayers, "layer0"},
        {~layer_bit(0), "layer3"},
        {~(layer_bit(0) | layer_bit(3)), "layer8"},
        {layer_bit(31), "layer31"},
        {layer_bit(3) | layer_bit(31), "layer3"},
        {layer_bit(1) | layer_bit(2) | layer_bit(30), "none"},
        {0u, "none"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(hit_name(raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, c.mask)), c.hit);
    }
    // The sphere spans z = 2.5 to 22.5 and so reaches all four boxes; only the mask can remove
    // layers 3 and 31.
    EXPECT_EQ(names(overlap_sphere(engine, {0.0f, 0.0f, 12.5f}, 10.0f, layer_bit(8) | layer_bit(0))),
              (std::set<std::string>{"layer0", "layer8"}));
}

TEST(PhysicsWorld, TriggersAreHitUnlessLeftOut) {
    Engine engine;
    add_box(make_object(engine, "zone", {0.0f, 0.0f, 5.0f}), {2.0f, 2.0f, 2.0f}).set_trigger(true);
    add_box(make_object(engine, "wall", {0.0f, 0.0f, 10.0f}), {2.0f, 2.0f, 2.0f});
    EXPECT_EQ(hit_name(raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f})), "zone");
    // The last argument leaves triggers out, so the ray goes on through the zone to the wall
    // behind it.
    EXPECT_EQ(hit_name(raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, kAllLayers, false)), "wall");
    // The sphere covers z = 5.5 to 9.5. The zone ends at 6 and the wall begins at 9, so it touches
    // both.
    EXPECT_EQ(names(overlap_sphere(engine, {0.0f, 0.0f, 7.5f}, 2.0f)), (std::set<std::string>{"zone", "wall"}));
    EXPECT_EQ(names(overlap_sphere(engine, {0.0f, 0.0f, 7.5f}, 2.0f, kAllLayers, false)),
              (std::set<std::string>{"wall"}));
}

TEST(PhysicsWorld, RayFromInsideAColliderPassesThroughIt) {
    Engine engine;
    add_capsule(make_object(engine, "player", {0.0f, 0.0f, 0.0f}), 0.5f, 2.0f, 1);
    add_box(make_object(engine, "wall", {0.0f, 0.0f, 10.0f}), {2.0f, 2.0f, 2.0f});
    // With radius 0.5 and height 2 the upper cap's centre is at y = 1 - 0.5 = 0.5, exactly where
    // the ray starts. A ray cast from within an object is therefore not stopped by that object's
    // own collider.
    EXPECT_EQ(hit_name(raycast(engine, {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f})), "wall");
}

TEST(PhysicsWorld, QueriesSeeChangesMadeByCodeInTheSameFrame) {
    Engine engine;
    GameObject& parent = make_object(engine, "parent", {0.0f, 0.0f, 0.0f});
    GameObject& target = engine.create_object("target", &parent);
    target.transform().set_local_position({0.0f, 0.0f, 10.0f});
    BoxCollider& box = add_box(target, {2.0f, 2.0f, 2.0f});
    // Runs a frame before the changes, so the rows below test updates to colliders that are
    // already known and not their first appearance.
    engine.step(1.0 / 60.0);
    const Vec3 origin{0.0f, 0.0f, 0.0f};
    const Vec3 forward{0.0f, 0.0f, 1.0f};
    EXPECT_NEAR(raycast(engine, origin, forward)->distance, 9.0f, kTol);

    // clang-format off
    const struct {
        // The rows build on each other, so their order matters. The middle goes from 20 to 15 when
        // the parent moves to -5, then to -5 + 20 * 0.5 = 5 when the parent's depth is halved. The
        // box's half depth of 0.5 then gives a distance of 4.5, and the size of 6 makes the half
        // depth 1.5, giving 3.5.
        const char* what;
        std::function<void()> change;
        float distance;
    } steps[] = {
        {"object moved", [&] { target.transform().set_local_position({0.0f, 0.0f, 20.0f}); }, 19.0f},
        {"parent moved", [&] { parent.transform().set_position({0.0f, 0.0f, -5.0f}); }, 14.0f},
        {"parent scaled", [&] { parent.transform().set_local_scale({1.0f, 1.0f, 0.5f}); },
         -5.0f + 10.0f - 0.5f},
        {"size set", [&] { box.set_size({2.0f, 2.0f, 6.0f}); }, 5.0f - 1.5f},
        {"centre set", [&] { box.set_center({0.0f, 0.0f, -2.0f}); }, 5.0f - 1.0f - 1.5f},
        // Its local x (half width 1) now lies along the ray, its centre moved to world -x.
        {"object turned", [&] { target.transform().set_local_euler_angles({0.0f, 90.0f, 0.0f}); }, 5.0f - 1.0f},
    };
    // clang-format on
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // No engine step comes between the change and this ray, so the query itself has to bring
        // the physics world up to date.
        const std::optional<RaycastHit> hit = raycast(engine, origin, forward);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->distance, s.distance, kTol);
    }

    // One made in this frame counts at once.
    add_sphere(make_object(engine, "new", {0.0f, 0.0f, 2.0f}), 0.5f);
    // The new sphere's surface at z = 1.5 lies in front of the box, which is at 4 by now.
    EXPECT_EQ(hit_name(raycast(engine, origin, forward)), "new");
}

// The sync looks only under the transforms that moved since the last one.
TEST(PhysicsWorld, SyncFollowsTheMovedTransformsThroughReparentingAndDestroys) {
    const Vec3 origin{0.0f, 0.0f, 0.0f};
    const Vec3 forward{0.0f, 0.0f, 1.0f};
    {
        // This engine never gets a collider or a query. It has a scope of its own so that it is
        // gone before the main scene starts.
        Engine engine;
        GameObject& plain = engine.create_object("plain");
        plain.transform().set_local_position({1.0f, 2.0f, 3.0f});
        EXPECT_TRUE(engine.moved_transforms().empty()) << "no list is kept without a physics world";
    }
    Engine engine;
    add_box(make_object(engine, "far", {0.0f, 0.0f, 10.0f}), {2.0f, 2.0f, 2.0f});
    // Placed behind "far" so that it does not answer the first ray. Once moved to z = 4 it would
    // be hit at 3 if anything of it stayed in the world.
    GameObject& doomed = make_object(engine, "doomed", {0.0f, 0.0f, 30.0f});
    add_box(doomed, {2.0f, 2.0f, 2.0f});
    // Carries no collider itself, so its later move matters only through the child it gets.
    GameObject& holder = make_object(engine, "holder", {0.0f, 0.0f, 100.0f});
    // Starts 5 m above the ray and cannot be hit until it is re-parented onto the ray's line.
    GameObject& rider = make_object(engine, "rider", {0.0f, 5.0f, 0.0f});
    add_box(rider, {2.0f, 2.0f, 2.0f});
    engine.step(1.0 / 60.0);
    EXPECT_NEAR(raycast(engine, origin, forward)->distance, 9.0f, kTol);
    EXPECT_TRUE(engine.moved_transforms().empty()) << "taken by the query";

    // Moved, then destroyed before any query saw it: the list must not keep the gone transform.
    // At time scale 0 the frame has no fixed step, so no sync comes before the sweep.
    doomed.transform().set_position({0.0f, 0.0f, 4.0f});
    // The object is only marked here and goes at the end of the frame, with its move still on the
    // list.
    engine.destroy(doomed);
    Engine::set_time_scale(0.0f);
    engine.step(1.0 / 60.0);
    // The time scale is static and so shared by all engines; left at 0 it would stop fixed steps
    // in the tests that follow.
    Engine::set_time_scale(1.0f);
    EXPECT_TRUE(engine.moved_transforms().empty());
    // Still the near face of "far": the destroyed box left nothing behind at z = 4.
    EXPECT_NEAR(raycast(engine, origin, forward)->distance, 9.0f, kTol);

    // Re-parented without keeping its world pose: it moves with the new parent's pose.
    rider.set_parent(&holder, false);
    // The local position now counts from the holder: 100 - 97 = 3, less the half depth of 1, gives
    // 2. Setting y to 0 also brings the rider down onto the ray.
    rider.transform().set_local_position({0.0f, 0.0f, -97.0f});
    EXPECT_NEAR(raycast(engine, origin, forward)->distance, 2.0f, kTol);
    // The parent moves: the rider below it does too.
    holder.transform().set_position({0.0f, 0.0f, 104.0f});
    // 104 - 97 = 7, and the face is at 6. Only the holder was moved, so the sync has to go down
    // from a moved transform to the colliders below it.
    EXPECT_NEAR(raycast(engine, origin, forward)->distance, 6.0f, kTol);
    EXPECT_TRUE(engine.moved_transforms().empty());
}

TEST(PhysicsWorld, CollidersLeaveQueriesWhenDestroyedDisabledOrDeactivated) {
    // clang-format off
    const struct {
        // The rows cover two timings: destroying takes effect at the end of the frame, while
        // disabling or deactivating counts for the very next query.
        const char* what;
        std::function<void(Engine&, GameObject&)> remove;
        bool at_once;  // else at the end of the frame
    } cases[] = {
        {"object destroyed", [](Engine& e, GameObject& o) { e.destroy(o); }, false},
        {"mesh collider destroyed",
         [](Engine& e, GameObject& o) { e.destroy(*o.get_component<MeshCollider>()); }, false},
        {"collider disabled", [](Engine&, GameObject& o) { o.get_component<Collider>()->set_enabled(false); },
         true},
        {"object deactivated", [](Engine&, GameObject& o) { o.set_active(false); }, true},
        {"parent deactivated", [](Engine&, GameObject& o) { o.parent()->set_active(false); }, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        // The target sits under a parent so that one row can deactivate it from above.
        GameObject& parent = make_object(engine, "parent", {0.0f, 0.0f, 0.0f});
        GameObject& target = engine.create_object("target", &parent);
        target.transform().set_position({0.0f, 0.0f, 10.0f});
        target.add_component<MeshCollider>();
        // With a box behind the target, a removal shows as a different hit, which also proves that
        // the ray itself still works.
        add_box(make_object(engine, "behind", {0.0f, 0.0f, 20.0f}), {1.0f, 1.0f, 1.0f});
        engine.step(1.0 / 60.0);
        ASSERT_EQ(hit_name(raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f})), "target");
        ASSERT_TRUE(target.get_component<MeshCollider>() != nullptr);

        c.remove(engine, target);
        // Asked before the frame ends, so a destroyed target must still answer while a disabled
        // one must already be gone.
        EXPECT_EQ(hit_name(raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f})), c.at_once ? "behind" : "target");
        engine.step(1.0 / 60.0);
        EXPECT_EQ(hit_name(raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f})), "behind");
        EXPECT_EQ(names(overlap_sphere(engine, {0.0f, 0.0f, 10.0f}, 1.0f)), std::set<std::string>{});
        // Only the box behind is left. The count catches a collider that queries no longer find
        // but the world still holds.
        EXPECT_EQ(PhysicsWorld::of(engine).collider_count(), 1u);
    }
}

TEST(PhysicsWorld, ReenabledColliderIsHitAgain) {
    Engine engine;
    GameObject& target = make_object(engine, "target", {0.0f, 0.0f, 10.0f});
    BoxCollider& box = add_box(target, {2.0f, 2.0f, 2.0f});
    // Switched off before any query has run.
    box.set_enabled(false);
    EXPECT_FALSE(raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}).has_value());
    target.transform().set_position({0.0f, 0.0f, 30.0f});  // moved while out of the world
    box.set_enabled(true);
    ASSERT_TRUE(raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}).has_value());
    // 30 - 1 = 29, so the collider returns at its present pose and not at z = 10, where it was
    // when it was switched off.
    EXPECT_NEAR(raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f})->distance, 29.0f, kTol);
}

TEST(PhysicsWorld, OverlapSphereFindsExactlyWhatItTouches) {
    Engine engine;
    // The face lies exactly on the query's surface at radius 2: touching counts as overlapping.
    add_box(make_object(engine, "touching box", {3.0f, 0.0f, 0.0f}), {2.0f, 2.0f, 2.0f});  // face at x = 2
    add_box(make_object(engine, "near box", {0.0f, 3.1f, 0.0f}), {2.0f, 2.0f, 2.0f});      // face at y = 2.1
    add_sphere(make_object(engine, "touching sphere", {0.0f, 0.0f, -3.0f}), 1.0f);         // surface at z = -2
    // The centres are sqrt(2.2 * 2.2 * 2) = 3.111 apart and the radii add up to 3. The
    // axis-aligned bounds do overlap, so a test of bounds alone would wrongly report this sphere.
    add_sphere(make_object(engine, "near sphere", {-2.2f, -2.2f, 0.0f}), 1.0f);            // 0.111 away
    add_capsule(make_object(engine, "capsule", {0.0f, 0.0f, 0.0f}), 0.1f, 10.0f, 0);       // through the middle
    EXPECT_EQ(names(overlap_sphere(engine, {0.0f, 0.0f, 0.0f}, 2.0f)),
              (std::set<std::string>{"touching box", "touching sphere", "capsule"}));
    EXPECT_TRUE(overlap_sphere(engine, {0.0f, 50.0f, 0.0f}, 2.0f).empty());
    // A negative radius finds nothing, even with the capsule running through the centre.
    EXPECT_TRUE(overlap_sphere(engine, {0.0f, 0.0f, 0.0f}, -1.0f).empty());
}

TEST(PhysicsWorld, QueriesOnAnEngineWithoutPhysicsHitNothing) {
    Engine engine;
    EXPECT_FALSE(raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}).has_value());
    EXPECT_TRUE(overlap_sphere(engine, {0.0f, 0.0f, 0.0f}, 1.0f).empty());
    // Checked last, to show that neither query above created a physics world as a side effect.
    EXPECT_EQ(PhysicsWorld::find(engine), nullptr);
}

using Events = std::vector<std::string>;

// The event lists are compared whole and in order, so a repeated enter or a missing exit fails the
// row.
struct PassCase {
    const char* what;
    std::function<void(Engine&)> build;            // makes "mover" and "zone", both recorded
    std::function<void(GameObject& mover)> drive;  // before every step
    Events mover;
    Events zone;
};

TEST(PhysicsWorld, PassingThroughATriggerEntersAndLeavesOnceOnBothObjects) {
    // The zone has no body, so in the rows using it the mover's body is what makes the pair report
    // events.
    const auto zone_trigger = [](Engine& e) {
        GameObject& zone = make_object(e, "zone", {0.0f, 0.0f, 0.0f});
        add_box(zone, {2.0f, 2.0f, 2.0f}).set_trigger(true);
        zone.add_component<ContactRecorder>();
    };
    // Moves by 0.1 m before each step, so 100 steps carry the mover from one side of the zone to
    // the other.
    const auto slide = [](GameObject& mover) { mover.transform().translate({0.1f, 0.0f, 0.0f}, true); };
    const Events in_and_out_mover{"enter:zone", "exit:zone"};
    const Events in_and_out_zone{"enter:mover", "exit:mover"};
    // clang-format off
    const PassCase cases[] = {
        {"kinematic body moved by code",
         [&](Engine& e) {
             zone_trigger(e);
             GameObject& mover = make_object(e, "mover", {-5.0f, 0.0f, 0.0f});
             add_box(mover, {1.0f, 1.0f, 1.0f});
             add_body(mover, 1.0f, true);
             mover.add_component<ContactRecorder>();
         },
         slide, in_and_out_mover, in_and_out_zone},
        {"dynamic body flying",
         [&](Engine& e) {
             zone_trigger(e);
             GameObject& mover = make_object(e, "mover", {-5.0f, 0.0f, 0.0f});
             add_sphere(mover, 0.5f);
             // Gravity is off, so the sphere flies level through the zone and does not drop below
             // it.
             add_body(mover, 1.0f, false, false).set_velocity({5.0f, 0.0f, 0.0f});
             mover.add_component<ContactRecorder>();
         },
         [](GameObject&) {}, in_and_out_mover, in_and_out_zone},
        {"trigger on a kinematic body over static geometry",
         [](Engine& e) {
             GameObject& zone = make_object(e, "zone", {0.0f, 0.0f, 0.0f});
             add_box(zone, {2.0f, 2.0f, 2.0f});
             zone.add_component<ContactRecorder>();
             GameObject& mover = make_object(e, "mover", {-5.0f, 0.0f, 0.0f});
             // Here the roles are swapped: the mover carries the trigger and the zone is solid,
             // yet both must hear the same events as before.
             add_sphere(mover, 0.5f).set_trigger(true);
             add_body(mover, 1.0f, true);
             mover.add_component<ContactRecorder>();
         },
         slide, in_and_out_mover, in_and_out_zone},
        {"static trigger moved by code over static geometry: no body, no events",
         [](Engine& e) {
             GameObject& zone = make_object(e, "zone", {0.0f, 0.0f, 0.0f});
             add_box(zone, {2.0f, 2.0f, 2.0f});
             zone.add_component<ContactRecorder>();
             GameObject& mover = make_object(e, "mover", {-5.0f, 0.0f, 0.0f});
             // Neither object has a rigid body, which is why passing through is expected to stay
             // silent.
             add_sphere(mover, 0.5f).set_trigger(true);
             mover.add_component<ContactRecorder>();
         },
         slide, {}, {}},
    };
    // clang-format on
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The log still holds the previous row's events, under the same object names.
        ContactRecorder::events().clear();
        Engine engine;
        c.build(engine);
        GameObject& mover = *engine.find("mover");
        for (int i = 0; i < 100; ++i) {  // -5 to +5 m
            c.drive(mover);
            run_steps(engine, 1);
            // The zone's face is at x = -1 and the mover reaches 0.5 ahead of its middle, so they
            // first touch at -1.5. Stopping at -1.6 leaves one slide of slack, and any event
            // before that came too early.
            if (mover.transform().position().x < -1.6f) {
                ASSERT_TRUE(ContactRecorder::events().empty());
            }
        }
        EXPECT_EQ(events_of("mover"), c.mover);
        EXPECT_EQ(events_of("zone"), c.zone);
    }
}

TEST(PhysicsWorld, FallingBodyCrossesATriggerAndHitsTheGroundOnce) {
    ContactRecorder::events().clear();
    Engine engine;
    GameObject& ground = make_object(engine, "ground", {0.0f, 0.0f, 0.0f});
    BoxCollider& ground_box = add_box(ground, {10.0f, 1.0f, 10.0f});  // top at y = 0.5
    ground.add_component<ContactRecorder>();
    GameObject& zone = make_object(engine, "zone", {0.0f, 4.0f, 0.0f});
    // Spans y = 3.5 to 4.5, in the crate's path and well clear of the ground, so the exit comes
    // before the landing.
    add_box(zone, {4.0f, 1.0f, 4.0f}).set_trigger(true);
    zone.add_component<ContactRecorder>();
    GameObject& crate = make_object(engine, "crate", {0.0f, 7.0f, 0.0f});
    BoxCollider& crate_box = add_box(crate, {1.0f, 1.0f, 1.0f});
    RigidBody& body = add_body(crate);
    const ContactRecorder& crate_log = crate.add_component<ContactRecorder>();
    const ContactRecorder& ground_log = *ground.get_component<ContactRecorder>();

    run_steps(engine, 200);  // falls 6 m in about 1.1 s, then rests
    // The crate lies on the ground for the remaining steps, yet the collision must be listed once:
    // only the start of a contact is reported.
    EXPECT_EQ(events_of("crate"), (Events{"enter:zone", "exit:zone", "collision:ground"}));
    EXPECT_EQ(events_of("zone"), (Events{"enter:crate", "exit:crate"}));
    EXPECT_EQ(events_of("ground"), (Events{"collision:crate"}));
    // The ground's top at 0.5 plus the crate's half height of 0.5.
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.02f);

    // Each side hears about the other; normals point out of the other side.
    const float impact_speed = std::sqrt(2.0f * 9.81f * 6.0f);
    // The free fall from 7 to 1 ends at sqrt(2 * 9.81 * 6), about 10.85 m/s. The tolerance of 0.5
    // below allows for motion in discrete steps.
    const Collision& seen_by_crate = crate_log.last_collision;
    EXPECT_EQ(seen_by_crate.collider, &ground_box);
    EXPECT_EQ(seen_by_crate.game_object, &ground);
    // The ground has a collider but no body, so the crate is told of none.
    EXPECT_EQ(seen_by_crate.rigidbody, nullptr);
    EXPECT_EQ(seen_by_crate.this_collider, &crate_box);
    // The velocity is the other side's minus one's own: 0 - (-10.85) is positive for the crate,
    // and the ground sees the same value negated.
    EXPECT_NEAR(seen_by_crate.relative_velocity.y, impact_speed, 0.5f);
    ASSERT_FALSE(seen_by_crate.contacts.empty());
    for (const ContactPoint& p : seen_by_crate.contacts) {
        expect_near(p.normal, {0.0f, 1.0f, 0.0f}, 1e-3f);
        EXPECT_NEAR(p.point.y, 0.5f, 0.05f);
        // Zero or less means the surfaces touch or overlap; the small margin allows for rounding.
        EXPECT_LE(p.separation, 0.0f + 1e-3f);
    }
    const Collision& seen_by_ground = ground_log.last_collision;
    EXPECT_EQ(seen_by_ground.collider, &crate_box);
    EXPECT_EQ(seen_by_ground.rigidbody, &body);
    EXPECT_NEAR(seen_by_ground.relative_velocity.y, -impact_speed, 0.5f);
    ASSERT_FALSE(seen_by_ground.contacts.empty());
    expect_near(seen_by_ground.contacts[0].normal, {0.0f, -1.0f, 0.0f}, 1e-3f);
}

// One way for an overlap to end without either object moving. The lists hold everything each side
// hears, including the first enter. In the destroy rows the destroyed object must still hear its
// own exit. In the last row the overlap goes on, so switching the collider to a trigger gives an
// exit followed by a new enter.
struct LeaveCase {
    const char* what;
    std::function<void(Engine&, GameObject& visitor, GameObject& zone)> leave;
    Events visitor;
    Events zone;
};

TEST(PhysicsWorld, LeavingByDestroyOrDisableEndsTheOverlapOnce) {
    const Events both_visitor{"enter:zone", "exit:zone"};
    const Events both_zone{"enter:visitor", "exit:visitor"};
    // clang-format off
    const LeaveCase cases[] = {
        {"visitor destroyed", [](Engine& e, GameObject& v, GameObject&) { e.destroy(v); }, both_visitor,
         both_zone},
        {"zone destroyed", [](Engine& e, GameObject&, GameObject& z) { e.destroy(z); }, both_visitor,
         both_zone},
        {"visitor's collider disabled",
         [](Engine&, GameObject& v, GameObject&) { v.get_component<Collider>()->set_enabled(false); },
         both_visitor, both_zone},
        {"zone's collider destroyed",
         [](Engine& e, GameObject&, GameObject& z) { e.destroy(*z.get_component<Collider>()); }, both_visitor,
         both_zone},
        {"visitor deactivated", [](Engine&, GameObject& v, GameObject&) { v.set_active(false); }, both_visitor,
         both_zone},
        {"visitor's body disabled: static meets static",
         [](Engine&, GameObject& v, GameObject&) { v.get_component<RigidBody>()->set_enabled(false); },
         both_visitor, both_zone},
        {"visitor turned into a trigger too: still inside",
         [](Engine&, GameObject& v, GameObject&) { v.get_component<Collider>()->set_trigger(true); },
         {"enter:zone", "exit:zone", "enter:zone"}, {"enter:visitor", "exit:visitor", "enter:visitor"}},
    };
    // clang-format on
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        ContactRecorder::events().clear();
        Engine engine;
        GameObject& zone = make_object(engine, "zone", {0.0f, 0.0f, 0.0f});
        // The visitor sits well inside this 10 m cube and is kinematic, so it cannot drift out. An
        // exit can only come from the row's own action.
        add_box(zone, {10.0f, 10.0f, 10.0f}).set_trigger(true);
        zone.add_component<ContactRecorder>();
        GameObject& visitor = make_object(engine, "visitor", {1.0f, 0.0f, 0.0f});
        add_box(visitor, {1.0f, 1.0f, 1.0f});
        add_body(visitor, 1.0f, true);
        visitor.add_component<ContactRecorder>();
        run_steps(engine, 5);
        // Makes sure the overlap has begun and was reported once; without that, the exits expected
        // below would mean nothing.
        ASSERT_EQ(events_of("zone"), Events{"enter:visitor"});
        c.leave(engine, visitor, zone);
        // Many more steps than the exit needs, so that a repeated one would show up.
        run_steps(engine, 20);
        EXPECT_EQ(events_of("visitor"), c.visitor);
        EXPECT_EQ(events_of("zone"), c.zone);
    }
}

// Turns its own object's collider off when the zone is entered: the enter still reaches the
// zone's side in full before the exit.
class SwitchOffOnEnter : public Component {
    // Changing a collider from inside the callback is the point here: the physics world has to
    // cope with it while it is still handing out events.
    BV_COMPONENT(SwitchOffOnEnter)
    void on_trigger_enter(Collider&) override { get_component<Collider>()->set_enabled(false); }
};

BV_DEFINE_COMPONENT(SwitchOffOnEnter)
void SwitchOffOnEnter::describe(Describe<SwitchOffOnEnter>&) {}

TEST(PhysicsWorld, ColliderSwitchedOffInsideItsOwnEnterCallGivesOneExit) {
    ContactRecorder::events().clear();
    Engine engine;
    GameObject& zone = make_object(engine, "zone", {0.0f, 0.0f, 0.0f});
    add_box(zone, {10.0f, 10.0f, 10.0f}).set_trigger(true);
    zone.add_component<ContactRecorder>();
    GameObject& visitor = make_object(engine, "visitor", {1.0f, 0.0f, 0.0f});
    add_box(visitor, {1.0f, 1.0f, 1.0f});
    add_body(visitor, 1.0f, true);
    visitor.add_component<ContactRecorder>();
    // Sits beside the recorder on the same object, so the visitor's own enter is what switches its
    // collider off.
    visitor.add_component<SwitchOffOnEnter>();
    run_steps(engine, 10);
    // Both lists are copies, taken once the steps are over.
    const Events visitor_events = events_of("visitor");
    const Events zone_events = events_of("zone");
    // Whichever side hears first, nobody hears an exit without its enter, and each at most once.
    for (const Events& seen : {visitor_events, zone_events}) {
        // At most one enter and one exit. An empty list passes here, because the order in which
        // the two sides are told is left open.
        ASSERT_LE(seen.size(), 2u);
        if (!seen.empty()) {
            EXPECT_TRUE(seen[0].starts_with("enter:"));
        }
        if (seen.size() == 2) {
            EXPECT_TRUE(seen[1].starts_with("exit:"));
        }
    }
    // The visitor is held to more than the loop asks: it must hear both its enter and the exit,
    // although its own collider is off by then.
    EXPECT_EQ(visitor_events.size(), 2u);
}

}  // namespace
}  // namespace bv
