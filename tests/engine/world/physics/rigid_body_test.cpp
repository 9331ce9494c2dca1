/*
 * Runs a whole Engine for a known number of fixed steps and compares rigid bodies with values
 * worked out by hand. A test builds its objects through the shared helpers, sets velocities,
 * forces or flags, steps the engine, and then reads velocity and transform back or casts a ray to
 * see where the colliders ended up. Each test makes its own engine, so bodies from one test cannot
 * disturb another. The numbers depend on the step length and on the order of integration, velocity
 * first and position second, so a change to either moves the expected values.
 */
#include "engine/world/physics/rigid_body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/world/physics/collider.h"
#include "engine/world/physics/physics_world.h"
#include "physics_test_support.h"

namespace bv {
namespace {

using test::add_body;
using test::add_box;
using test::add_sphere;
using test::make_object;
using test::run_steps;

// Used only for the expected values; it does not set the engine's gravity and has to agree with
// it.
constexpr float kG = 9.81f;
// The gravity tests imply a step of 0.02 s: 50 steps give a speed of exactly one kG, so 50 steps
// are one second.
constexpr float kDt = static_cast<float>(Engine::kFixedStep);

// The tolerance holds for each component by itself, so the distance between the two vectors may
// reach about 1.7 times tol.
void expect_near(const Vec3& actual, const Vec3& expected, float tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// A sphere far from everything else, so that nothing touches it.
RigidBody& free_ball(Engine& engine, const std::string& name, const Vec3& position, bool gravity = true,
                     float mass = 1.0f) {
    // Nothing here enforces the distance; the caller has to pick positions that keep the 0.25 m
    // ball clear of other colliders.
    GameObject& o = make_object(engine, name, position);
    add_sphere(o, 0.25f);
    return add_body(o, mass, false, gravity);
}

TEST(RigidBody, GravityPullsOnlyBodiesThatUseIt) {
    Engine engine;
    // The two balls start 50 m apart, so neither can affect the other and gravity is the only
    // difference between them.
    RigidBody& falling = free_ball(engine, "falling", {0.0f, 100.0f, 0.0f}, true);
    RigidBody& floating = free_ball(engine, "floating", {50.0f, 100.0f, 0.0f}, false);
    run_steps(engine, 50);
    // Semi-implicit Euler: v_n = -g n dt, y_n = y0 - g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(falling.velocity().y, -kG, 1e-3f);
    // 1275 is 50 * 51 / 2, the sum of the step numbers. With 0.02 s steps the drop is 9.81 *
    // 0.0004 * 1275 = 5.003 m, where the continuous formula would give 4.905 m.
    EXPECT_NEAR(falling.transform().position().y, 100.0f - kG * kDt * kDt * 1275.0f, 1e-3f);
    EXPECT_EQ(floating.velocity(), Vec3(0.0f));
    EXPECT_EQ(floating.transform().position(), Vec3(50.0f, 100.0f, 0.0f));

    // Switched off in flight, the body keeps the speed it has.
    falling.set_use_gravity(false);
    // The height is read after the switch, so the next ten steps are measured from here: at a
    // constant 9.81 m/s they cover 1.962 m.
    const float y = falling.transform().position().y;
    run_steps(engine, 10);
    EXPECT_NEAR(falling.velocity().y, -kG, 1e-3f);
    EXPECT_NEAR(falling.transform().position().y, y - kG * 10 * kDt, 1e-3f);
}

TEST(RigidBody, SetVelocityMovesTheBodyAtThatSpeed) {
    Engine engine;
    RigidBody& body = free_ball(engine, "ball", {0.0f, 0.0f, 0.0f}, false);
    body.set_velocity({3.0f, 0.0f, -1.0f});
    run_steps(engine, 50);
    expect_near(body.velocity(), {3.0f, 0.0f, -1.0f}, 1e-5f);
    // 50 steps make one second, so the distance covered equals the velocity in number.
    expect_near(body.transform().position(), {3.0f, 0.0f, -1.0f}, 1e-4f);
}

// The four modes differ in whether mass divides the value and whether the step length multiplies
// it. For 10 on 2 kg over 0.02 s, force gives 0.1 m/s, acceleration 0.2, impulse 5 and
// velocity_change 10. The mass is 2 and not 1 because with 1 kg force would equal acceleration,
// and impulse would equal velocity_change.
TEST(RigidBody, ForceModesChangeVelocityByTheirRule) {
    // clang-format off
    const struct {
        ForceMode mode;
        float change;  // of velocity for 10 N (or 10 m/s^2, 10 m/s) on 2 kg over one step
    } cases[] = {
        {ForceMode::force, 10.0f / 2.0f * kDt},
        {ForceMode::acceleration, 10.0f * kDt},
        {ForceMode::impulse, 10.0f / 2.0f},
        {ForceMode::velocity_change, 10.0f},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Prints the mode as its number, so a failure tells which row it belongs to.
        SCOPED_TRACE(static_cast<int>(c.mode));
        Engine engine;
        RigidBody& body = free_ball(engine, "ball", {0.0f, 0.0f, 0.0f}, false, 2.0f);
        body.add_force({10.0f, 0.0f, 0.0f}, c.mode);
        run_steps(engine, 1);
        EXPECT_NEAR(body.velocity().x, c.change, 1e-5f);
        run_steps(engine, 1);  // a force lasts one step
        EXPECT_NEAR(body.velocity().x, c.change, 1e-5f);
    }
}

TEST(RigidBody, FrozenRotationIgnoresTorque) {
    Engine engine;
    RigidBody& free = free_ball(engine, "free", {0.0f, 0.0f, 0.0f}, false);
    RigidBody& frozen = free_ball(engine, "frozen", {10.0f, 0.0f, 0.0f}, false);
    frozen.set_freeze_rotation(true);
    // Both bodies get the same torque impulse, so the freeze flag alone explains a difference. The
    // free ball is the control: without it the test would pass even if torque did nothing.
    for (RigidBody* b : {&free, &frozen}) b->add_torque({0.0f, 1.0f, 0.0f}, ForceMode::impulse);
    run_steps(engine, 10);
    // A loose bound: it shows that the ball spins and does not pin down its inertia.
    EXPECT_GT(free.angular_velocity().y, 1.0f);
    EXPECT_EQ(frozen.angular_velocity(), Vec3(0.0f));
    // The identity rotation, with w first. The comparison is exact because a frozen body must not
    // turn even by a rounding error.
    EXPECT_EQ(frozen.transform().rotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// The strength is force * (1 - d / radius), with d measured from the explosion's centre to the
// ball's centre: at 1 m it is 10 * (1 - 1/5) = 8, at 4 m it is 2, and at 5 m it reaches 0. The
// upward shift changes only the direction, not d; measured from the lowered point, the 1 m case
// would have d = 1.414 and give about 7.2. A radius of 0 means no falloff and no limit, so a ball
// at 6 m gets the full 10.
TEST(RigidBody, ExplosionPushesAwayAndUpWeakerWithDistanceAndNotBeyondItsRadius) {
    constexpr float kForce = 10.0f;
    constexpr float kRadius = 5.0f;
    constexpr float kUp = 1.0f;  // the push is taken from 1 m below the centre
    // clang-format off
    const struct {
        const char* what;
        Vec3 position;
        float radius;
        ForceMode mode;
        Vec3 velocity;  // after the push, 1 kg
    } cases[] = {
        {"1 m", {1.0f, 0.0f, 0.0f}, kRadius, ForceMode::impulse, 8.0f * glm::normalize(Vec3(1.0f, 1.0f, 0.0f))},
        {"2 m", {2.0f, 0.0f, 0.0f}, kRadius, ForceMode::impulse, 6.0f * glm::normalize(Vec3(2.0f, 1.0f, 0.0f))},
        {"4 m", {4.0f, 0.0f, 0.0f}, kRadius, ForceMode::impulse, 2.0f * glm::normalize(Vec3(4.0f, 1.0f, 0.0f))},
        {"3 m behind", {0.0f, 0.0f, -3.0f}, kRadius, ForceMode::impulse,
         4.0f * glm::normalize(Vec3(0.0f, 1.0f, -3.0f))},
        {"on the radius", {5.0f, 0.0f, 0.0f}, kRadius, ForceMode::impulse, Vec3(0.0f)},
        {"beyond the radius", {6.0f, 0.0f, 0.0f}, kRadius, ForceMode::impulse, Vec3(0.0f)},
        {"radius 0 reaches everywhere", {6.0f, 0.0f, 0.0f}, 0.0f, ForceMode::impulse,
         10.0f * glm::normalize(Vec3(6.0f, 1.0f, 0.0f))},
        {"as a force, over one step", {1.0f, 0.0f, 0.0f}, kRadius, ForceMode::force,
         8.0f * kDt * glm::normalize(Vec3(1.0f, 1.0f, 0.0f))},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        RigidBody& body = free_ball(engine, "ball", c.position, false);
        body.add_explosion_force(kForce, {0.0f, 0.0f, 0.0f}, c.radius, kUp, c.mode);
        // The push shows in the velocity only after a step. In force mode that step also scales it
        // by the step length, 8 * 0.02 = 0.16 m/s.
        run_steps(engine, 1);
        expect_near(body.velocity(), c.velocity, 1e-4f);
    }

    // The same push that gives a dynamic ball 8 m/s must leave a kinematic body exactly where it
    // is.
    Engine engine;
    GameObject& o = make_object(engine, "kinematic", {1.0f, 0.0f, 0.0f});
    add_sphere(o, 0.25f);
    RigidBody& kinematic = add_body(o, 1.0f, true);
    kinematic.add_explosion_force(kForce, {0.0f, 0.0f, 0.0f}, kRadius, kUp, ForceMode::impulse);
    run_steps(engine, 1);
    EXPECT_EQ(o.transform().position(), Vec3(1.0f, 0.0f, 0.0f));
}

TEST(RigidBody, KinematicBodyGoesWhereCodePutsItAndPushesDynamicOnes) {
    Engine engine;
    GameObject& pusher = make_object(engine, "pusher", {-3.0f, 0.0f, 0.0f});
    add_box(pusher, {1.0f, 1.0f, 1.0f});
    RigidBody& kinematic = add_body(pusher, 1.0f, true);
    RigidBody& crate = free_ball(engine, "crate", {0.0f, 0.0f, 0.0f}, false);
    // 40 moves of 0.1 m take the pusher from x = -3 to x = 1. Stepping after each move lets the
    // engine see a continuous motion; one single jump of 4 m would not test the pushing.
    for (int i = 0; i < 40; ++i) {
        pusher.transform().translate({0.1f, 0.0f, 0.0f}, true);
        run_steps(engine, 1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);  // exactly where it was put
    // 0.1 m in 0.02 s is 5 m/s.
    EXPECT_NEAR(kinematic.velocity().x, 0.1f / kDt, 1e-2f);     // derived from its motion
    // The pusher's box is 1 m wide, so its front face ends at x = 1.5, and the ball's centre has
    // to be beyond that.
    EXPECT_GT(crate.transform().position().x, 1.5f);            // shoved ahead of it
}

TEST(RigidBody, SettingTheTransformTeleportsADynamicBody) {
    Engine engine;
    RigidBody& body = free_ball(engine, "ball", {0.0f, 0.0f, 0.0f}, true);
    run_steps(engine, 10);
    // After ten steps this is about -1.96 m/s. It is kept to show that the teleport changes the
    // position and leaves the velocity alone.
    const float vy = body.velocity().y;
    body.transform().set_position({20.0f, 50.0f, 0.0f});
    // No step runs between the move and this ray, so queries have to see the new position at once.
    // The ray meets the top of the ball, 50 + 0.25.
    const std::optional<RaycastHit> hit = raycast(engine, {20.0f, 60.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 50.25f, 1e-4f);
    EXPECT_EQ(hit->rigidbody, &body);
    run_steps(engine, 1);
    // One more step continues from the old speed: (-1.962 - 0.196) * 0.02 puts the ball about
    // 0.043 m below 50. Had the teleport cleared the velocity, the drop would be only about 0.004
    // m.
    EXPECT_NEAR(body.transform().position().y, 50.0f + (vy - kG * kDt) * kDt, 1e-4f);
    EXPECT_NEAR(body.transform().position().x, 20.0f, 1e-5f);
}

TEST(RigidBody, CollidersBelowABodyMoveWithItAndNeverPushIt) {
    Engine engine;
    GameObject& root = make_object(engine, "root", {0.0f, 10.0f, 0.0f});
    add_box(root, {1.0f, 1.0f, 1.0f});
    GameObject& arm = engine.create_object("arm", &root);
    arm.transform().set_local_position({0.75f, 0.0f, 0.0f});
    BoxCollider& arm_box = add_box(arm, {1.0f, 1.0f, 1.0f});  // overlaps the root's own box
    // The body comes after both boxes, so adding it has to pick up colliders already present on
    // its own object and on the child.
    RigidBody& body = add_body(root, 1.0f, false, false);
    ASSERT_EQ(arm_box.attached_rigidbody(), &body);

    run_steps(engine, 50);
    // The boxes overlap between x = 0.25 and x = 0.5. If they collided with each other, the body
    // would drift, hence the exact comparison with zero.
    EXPECT_EQ(body.velocity(), Vec3(0.0f));
    EXPECT_EQ(root.transform().position(), Vec3(0.0f, 10.0f, 0.0f));

    body.set_use_gravity(true);
    run_steps(engine, 25);
    const float y = root.transform().position().y;
    // 325 is 25 * 26 / 2, so the drop is about 1.275 m. Two colliders fall no faster than one.
    EXPECT_NEAR(y, 10.0f - kG * kDt * kDt * 325.0f, 1e-3f);
    // At x = 1.1 the ray passes the root's box, which ends at 0.5, and can meet only the arm's,
    // which reaches 1.25.
    const std::optional<RaycastHit> hit = raycast(engine, {1.1f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &arm_box);
    EXPECT_EQ(hit->rigidbody, &body);
    EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-4f);
}

TEST(RigidBody, CollidersJoinAndLeaveABodyAsItComesAndGoes) {
    Engine engine;
    GameObject& o = make_object(engine, "crate", {0.0f, 0.0f, 10.0f});
    BoxCollider& box = add_box(o, {2.0f, 2.0f, 2.0f});
    EXPECT_EQ(box.attached_rigidbody(), nullptr);
    RigidBody& body = add_body(o, 1.0f, false, false);
    EXPECT_EQ(box.attached_rigidbody(), &body);
    body.set_velocity({0.0f, 0.0f, 5.0f});
    // 5 m/s for 0.2 s moves the crate from z = 10 to z = 11.
    run_steps(engine, 10);
    body.set_enabled(false);
    EXPECT_EQ(box.attached_rigidbody(), nullptr);
    EXPECT_EQ(body.velocity(), Vec3(0.0f, 0.0f, 5.0f));  // kept for when it comes back
    // These steps must not move the crate although its velocity is still set. The near face of the
    // 2 m box then stays at z = 11 - 1 = 10, which is the distance the ray reports.
    run_steps(engine, 10);
    const std::optional<RaycastHit> hit = raycast(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 10.0f, 1e-4f);  // static where the body left it
    EXPECT_EQ(hit->rigidbody, nullptr);
    body.set_enabled(true);
    EXPECT_EQ(box.attached_rigidbody(), &body);
    run_steps(engine, 10);
    // The kept 5 m/s acts again for 0.2 s, from 11 to 12. A result of 11 would mean the velocity
    // was lost, and 13 that the disabled steps had counted.
    EXPECT_NEAR(o.transform().position().z, 12.0f, 1e-4f);
}

TEST(RigidBody, BodyOnlyWithTriggersStillFalls) {
    Engine engine;
    GameObject& o = make_object(engine, "ghost", {0.0f, 10.0f, 0.0f});
    add_box(o, {1.0f, 1.0f, 1.0f}).set_trigger(true);
    // The default arguments give a dynamic body under gravity, which the fall below relies on.
    RigidBody& body = add_body(o);
    run_steps(engine, 50);
    EXPECT_NEAR(body.velocity().y, -kG, 1e-3f);
    // Its trigger moved with it.
    const std::optional<RaycastHit> hit = raycast(engine, {0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    // The ray is cast without further arguments and still has to report the trigger.
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, o.transform().position().y + 0.5f, 1e-4f);
}

}  // namespace
}  // namespace bv
