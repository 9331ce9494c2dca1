// Checks the math helpers against values worked out by hand: the engine's turn directions, the
// Euler composition order (roll, then pitch, then yaw), Euler round trips through the poles, and
// the degenerate inputs (zero vectors, parallel look directions) that must not produce NaN.
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace bv {
namespace {

constexpr float kHalfSqrt2 = 0.70710678f;
constexpr float kHalfSqrt3 = 0.86602540f;
constexpr float kVecTolerance = 1e-5f;

std::string describe(const Vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

void expect_vec_near(const Vec3& actual, const Vec3& expected, float tolerance = kVecTolerance) {
    SCOPED_TRACE("actual " + describe(actual) + " expected " + describe(expected));
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

bool is_finite(const Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// Two quaternions are the same rotation when they move every axis alike (q and -q included).
void expect_same_rotation(const Quat& actual, const Quat& expected, float tolerance = kVecTolerance) {
    for (const Vec3& axis : {kRight, kUp, kForward}) {
        SCOPED_TRACE("axis " + describe(axis));
        expect_vec_near(actual * axis, expected * axis, tolerance);
    }
}

// Angles that differ by whole turns are the same angle.
void expect_angle_near(float actual, float expected, float tolerance) {
    const float diff = std::remainder(actual - expected, 360.0f);
    EXPECT_NEAR(diff, 0.0f, tolerance) << "actual " << actual << " expected " << expected;
}

Quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3{0.0f, 1.0f, 0.0f}); }

TEST(Math, ClampKeepsValuesInRange) {
    struct Case {
        float value, lo, hi, expected;
    };
    const std::vector<Case> cases = {
        {5.0f, 0.0f, 10.0f, 5.0f}, {-1.0f, 0.0f, 10.0f, 0.0f},  {11.0f, 0.0f, 10.0f, 10.0f},
        {0.0f, 0.0f, 10.0f, 0.0f}, {10.0f, 0.0f, 10.0f, 10.0f}, {-5.0f, -3.0f, -1.0f, -3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value));
        EXPECT_EQ(clamp(c.value, c.lo, c.hi), c.expected);
        EXPECT_EQ(clamp(static_cast<int>(c.value), static_cast<int>(c.lo), static_cast<int>(c.hi)),
                  static_cast<int>(c.expected));
    }
    EXPECT_EQ(clamp01(-0.5f), 0.0f);
    EXPECT_EQ(clamp01(0.25f), 0.25f);
    EXPECT_EQ(clamp01(1.5f), 1.0f);
}

TEST(Math, LerpClampsTAndLerpUnclampedExtrapolates) {
    struct Case {
        float a, b, t, clamped, unclamped;
    };
    const std::vector<Case> cases = {
        {0.0f, 10.0f, 0.3f, 3.0f, 3.0f},
        {0.0f, 10.0f, -0.5f, 0.0f, -5.0f},
        {0.0f, 10.0f, 1.5f, 10.0f, 15.0f},
        {4.0f, -4.0f, 0.25f, 2.0f, 2.0f},
        // Large ends must come back exactly at t = 1, which a + (b - a) * t does not give.
        {1e8f, 1.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " -> " + std::to_string(c.b) + " at " + std::to_string(c.t));
        EXPECT_FLOAT_EQ(lerp(c.a, c.b, c.t), c.clamped);
        EXPECT_FLOAT_EQ(lerp_unclamped(c.a, c.b, c.t), c.unclamped);
    }
}

TEST(Math, LerpOfVectorsAndColoursClampsT) {
    const Vec3 a{0.0f, 2.0f, -4.0f};
    const Vec3 b{10.0f, 4.0f, 4.0f};
    expect_vec_near(lerp(a, b, 0.5f), {5.0f, 3.0f, 0.0f});
    expect_vec_near(lerp(a, b, -1.0f), a);
    expect_vec_near(lerp(a, b, 2.0f), b);

    const Color black{0.0f, 0.0f, 0.0f, 1.0f};
    const Color white_clear{1.0f, 1.0f, 1.0f, 0.0f};
    const Color mid = lerp(black, white_clear, 0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.25f);
    EXPECT_FLOAT_EQ(mid.g, 0.25f);
    EXPECT_FLOAT_EQ(mid.b, 0.25f);
    EXPECT_FLOAT_EQ(mid.a, 0.75f);
    EXPECT_EQ(lerp(black, white_clear, 3.0f), white_clear);
}

TEST(Math, MoveTowardsStepsWithoutOvershooting) {
    struct Case {
        float current, target, max_delta, expected;
    };
    const std::vector<Case> cases = {
        {0.0f, 10.0f, 3.0f, 3.0f},
        {10.0f, 0.0f, 3.0f, 7.0f},
        {0.0f, 10.0f, 10.0f, 10.0f},
        {0.0f, 10.0f, 20.0f, 10.0f},
        {0.0f, 1.0f, 0.7f, 0.7f},
        {0.7f, 1.0f, 0.7f, 1.0f},
        {5.0f, 5.0f, 1.0f, 5.0f},
        {-2.0f, -6.0f, 1.5f, -3.5f},
        // A negative step stalls rather than running away from the target.
        {0.0f, 10.0f, -3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target) + " by " +
                     std::to_string(c.max_delta));
        EXPECT_FLOAT_EQ(move_towards(c.current, c.target, c.max_delta), c.expected);
    }
}

TEST(Math, MoveTowardsVectorStepsAlongTheLineAndLandsExactly) {
    const Vec3 origin{0.0f};
    const Vec3 target{3.0f, 4.0f, 0.0f};  // 5 away
    expect_vec_near(move_towards(origin, target, 2.0f), {1.2f, 1.6f, 0.0f});
    EXPECT_EQ(move_towards(origin, target, 5.0f), target);
    EXPECT_EQ(move_towards(origin, target, 50.0f), target);
    EXPECT_EQ(move_towards(target, target, 1.0f), target);
    EXPECT_EQ(move_towards(origin, target, -1.0f), origin);
}

TEST(Math, DeltaAngleIsShortestSignedDifference) {
    struct Case {
        float current, target, expected;
    };
    const std::vector<Case> cases = {
        {0.0f, 90.0f, 90.0f},
        {0.0f, 270.0f, -90.0f},
        {350.0f, 10.0f, 20.0f},
        {10.0f, 350.0f, -20.0f},
        {30.0f, 30.0f, 0.0f},
        {720.0f, 30.0f, 30.0f},
        {-720.0f, 725.0f, 5.0f},
        {0.0f, 181.0f, -179.0f},
        {0.0f, -181.0f, 179.0f},
        // Exactly half a turn either way is reported as +180, never -180.
        {0.0f, 180.0f, 180.0f},
        {180.0f, 0.0f, 180.0f},
        {0.0f, -180.0f, 180.0f},
        {0.0f, 540.0f, 180.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target));
        EXPECT_FLOAT_EQ(delta_angle(c.current, c.target), c.expected);
    }
}

TEST(Math, MoveTowardsAngleGoesTheShortWay) {
    struct Case {
        float current, target, max_delta, expected;
    };
    const std::vector<Case> cases = {
        {350.0f, 10.0f, 5.0f, 355.0f}, {10.0f, 350.0f, 5.0f, 5.0f}, {350.0f, 10.0f, 30.0f, 10.0f},
        {0.0f, 350.0f, 30.0f, 350.0f}, {0.0f, 90.0f, 10.0f, 10.0f}, {0.0f, 270.0f, 10.0f, -10.0f},
        {40.0f, 40.0f, 5.0f, 40.0f},   {0.0f, 90.0f, -5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target) + " by " +
                     std::to_string(c.max_delta));
        EXPECT_FLOAT_EQ(move_towards_angle(c.current, c.target, c.max_delta), c.expected);
    }
}

TEST(Math, SmoothStepFollowsHermiteCurveWithTClamped) {
    struct Case {
        float from, to, t, expected;
    };
    // 3t^2 - 2t^3: 0.25 -> 0.15625, 0.5 -> 0.5, 0.75 -> 0.84375.
    const std::vector<Case> cases = {
        {0.0f, 1.0f, 0.0f, 0.0f},        {0.0f, 1.0f, 1.0f, 1.0f},      {0.0f, 1.0f, 0.5f, 0.5f},
        {0.0f, 1.0f, 0.25f, 0.15625f},   {0.0f, 1.0f, 0.75f, 0.84375f}, {10.0f, 20.0f, 0.25f, 11.5625f},
        {20.0f, 10.0f, 0.25f, 18.4375f}, {10.0f, 20.0f, -1.0f, 10.0f},  {10.0f, 20.0f, 2.0f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " at " + std::to_string(c.t));
        EXPECT_FLOAT_EQ(smooth_step(c.from, c.to, c.t), c.expected);
    }
}

TEST(Math, AngleBetweenVectorsInDegrees) {
    struct Case {
        Vec3 a, b;
        float expected;
    };
    const std::vector<Case> cases = {
        {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 90.0f},
        {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 180.0f},
        {{1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 45.0f},
        {{0.0f, 0.0f, 2.0f}, {0.0f, 3.0f, 3.0f}, 45.0f},
        {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f},
        // Parallel and opposite vectors of other lengths: a dot product just past +-1 must not
        // turn into NaN.
        {{2.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, 0.0f},
        {{1.0f, 1.0f, 1.0f}, {-3.0f, -3.0f, -3.0f}, 180.0f},
        {{0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}, 0.0f},
        // Nearly parallel: atan(1e-3) = 0.0572958 degrees, where acos of a float dot is far off.
        {{1.0f, 0.0f, 0.0f}, {1.0f, 1e-3f, 0.0f}, 0.0572958f},
        // Zero vectors have no direction.
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f},
        {{0.0f, 0.0f, 0.0f}, {-1.0f, -1.0f, -1.0f}, 0.0f},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.a) + " vs " + describe(c.b));
        const float angle = angle_between(c.a, c.b);
        EXPECT_NEAR(angle, c.expected, 1e-4f);
        EXPECT_NEAR(angle_between(c.b, c.a), c.expected, 1e-4f);
    }
}

TEST(Math, NormalizedGivesUnitOrZero) {
    expect_vec_near(normalized({3.0f, 4.0f, 0.0f}), {0.6f, 0.8f, 0.0f});
    expect_vec_near(normalized({0.0f, 0.0f, -0.5f}), {0.0f, 0.0f, -1.0f});
    EXPECT_EQ(normalized(Vec3{0.0f}), Vec3{0.0f});
    EXPECT_EQ(normalized({1e-8f, 0.0f, 0.0f}), Vec3{0.0f});
    // The squared length of this overflows a float; the direction is still plain.
    expect_vec_near(normalized({1e30f, 0.0f, 1e30f}), {kHalfSqrt2, 0.0f, kHalfSqrt2});
}

// Plain GLM rotations about the positive axes are the engine's turn directions.
TEST(Math, RotationsAboutPositiveAxesTurnTheEngineWay) {
    struct Case {
        const char* name;
        Quat rotation;
        Vec3 input, expected;
    };
    const std::vector<Case> cases = {
        {"glm yaw", glm::angleAxis(glm::radians(90.0f), kUp), kForward, kRight},
        {"glm pitch", glm::angleAxis(glm::radians(90.0f), kRight), kForward, -kUp},
        {"glm roll", glm::angleAxis(glm::radians(90.0f), kForward), kRight, kUp},
        {"yaw turns forward to right", euler(0.0f, 90.0f, 0.0f), kForward, kRight},
        {"pitch turns forward to down", euler(90.0f, 0.0f, 0.0f), kForward, -kUp},
        {"roll turns right to up", euler(0.0f, 0.0f, 90.0f), kRight, kUp},
        {"roll turns up to left", euler(0.0f, 0.0f, 90.0f), kUp, -kRight},
        {"angle_axis yaw", angle_axis(90.0f, kUp), kForward, kRight},
        {"angle_axis takes any axis length", angle_axis(-90.0f, {0.0f, 5.0f, 0.0f}), kForward, -kRight},
        {"angle_axis about a zero axis stays put", angle_axis(90.0f, Vec3{0.0f}), kForward, kForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_vec_near(c.rotation * c.input, c.expected);
    }
}

// Each case would land elsewhere with another order; e.g. yaw before pitch leaves
// euler(30, 90, 0) * forward at plain right.
TEST(Math, EulerAppliesRollThenPitchThenYaw) {
    struct Case {
        Vec3 angles, input, expected;
    };
    const std::vector<Case> cases = {
        // Pitch 30 down: (0, -1/2, sqrt3/2); yaw 90 swings z into x.
        {{30.0f, 90.0f, 0.0f}, kForward, {kHalfSqrt3, -0.5f, 0.0f}},
        // Roll 45: up -> (-sqrt2/2, sqrt2/2, 0); yaw 90 swings -x into +z.
        {{0.0f, 90.0f, 45.0f}, kUp, {0.0f, kHalfSqrt2, kHalfSqrt2}},
        // Roll 90: right -> up; pitch 90: up -> forward.
        {{90.0f, 0.0f, 90.0f}, kRight, kForward},
        // Roll 90: up -> left; pitch leaves left alone; yaw 90: left -> forward.
        {{90.0f, 90.0f, 90.0f}, kUp, kForward},
        // Roll leaves forward alone; pitch 90: forward -> down; yaw leaves down alone.
        {{90.0f, 90.0f, 90.0f}, kForward, -kUp},
        // Roll 90: right -> up; pitch 30: up -> (0, sqrt3/2, 1/2); yaw 180 flips x and z.
        {{30.0f, 180.0f, 90.0f}, kRight, {0.0f, kHalfSqrt3, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("euler " + describe(c.angles) + " on " + describe(c.input));
        expect_vec_near(euler(c.angles) * c.input, c.expected);
        expect_vec_near(euler(c.angles.x, c.angles.y, c.angles.z) * c.input, c.expected);
    }
}

TEST(Math, ToEulerInvertsEulerWithAnglesInZeroTo360) {
    struct Case {
        Vec3 angles, expected;
    };
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{10.0f, 20.0f, 30.0f}, {10.0f, 20.0f, 30.0f}},
        {{30.0f, 90.0f, 0.0f}, {30.0f, 90.0f, 0.0f}},
        {{45.0f, 270.0f, 0.0f}, {45.0f, 270.0f, 0.0f}},
        {{0.0f, 180.0f, 0.0f}, {0.0f, 180.0f, 0.0f}},
        {{0.0f, 0.0f, 180.0f}, {0.0f, 0.0f, 180.0f}},
        {{89.0f, 10.0f, 20.0f}, {89.0f, 10.0f, 20.0f}},
        {{-89.0f, 300.0f, 5.0f}, {271.0f, 300.0f, 5.0f}},
        {{-30.0f, 45.0f, 60.0f}, {330.0f, 45.0f, 60.0f}},
        {{0.0f, -90.0f, -45.0f}, {0.0f, 270.0f, 315.0f}},
        {{10.0f, 400.0f, 0.0f}, {10.0f, 40.0f, 0.0f}},
        // Pitch past the pole comes back as the same rotation seen from the other side:
        // forward (0, -sin 100, cos 100) is also yaw 180 of pitch 80, with roll 180 for up.
        {{100.0f, 0.0f, 0.0f}, {80.0f, 180.0f, 180.0f}},
        // At the poles yaw and roll turn about the same axis; the whole turn goes to yaw:
        // pitch +90 leaves yaw - roll, pitch -90 leaves yaw + roll.
        {{90.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f}},
        {{90.0f, 40.0f, 25.0f}, {90.0f, 15.0f, 0.0f}},
        {{-90.0f, 40.0f, 25.0f}, {270.0f, 65.0f, 0.0f}},
        {{270.0f, 100.0f, 0.0f}, {270.0f, 100.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("euler " + describe(c.angles));
        const Vec3 result = to_euler(euler(c.angles));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(result[i], 0.0f);
            EXPECT_LT(result[i], 360.0f);
            expect_angle_near(result[i], c.expected[i], 1e-3f);
        }
        expect_same_rotation(euler(result), euler(c.angles));
    }
}

// A pole reached by composing turns carries float noise of about 1e-7 in the level part of
// forward; it must still read as a pole with no roll rather than as a large yaw undone by roll.
TEST(Math, ToEulerTreatsNoisyPolesAsPoles) {
    struct Case {
        const char* name;
        Quat rotation;
        Vec3 expected;
    };
    const std::vector<Case> cases = {
        {"two pitches of 45 after yaw 30",
         yaw(30.0f) * angle_axis(45.0f, kRight) * angle_axis(45.0f, kRight),
         {90.0f, 30.0f, 0.0f}},
        {"two pitches of -45", angle_axis(-45.0f, kRight) * angle_axis(-45.0f, kRight), {270.0f, 0.0f, 0.0f}},
        // Pitch +90 with yaw 20 and roll 10 leaves yaw - roll = 10.
        {"pitch 60 then 30 with roll",
         euler(0.0f, 20.0f, 0.0f) * euler(60.0f, 0.0f, 0.0f) * euler(30.0f, 0.0f, 10.0f),
         {90.0f, 10.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 result = to_euler(c.rotation);
        for (int i = 0; i < 3; ++i) expect_angle_near(result[i], c.expected[i], 1e-3f);
    }
}

// Wherever the angles land, turning them back into a rotation must give the rotation again,
// including just off the poles where yaw and roll are ill-conditioned.
TEST(Math, ToEulerRebuildsTheSameRotation) {
    const std::vector<Quat> rotations = {
        euler(89.9999f, 30.0f, 20.0f),
        euler(-89.9999f, 200.0f, 70.0f),
        euler(89.99f, 123.0f, 321.0f),
        euler(90.0f, 10.0f, 0.0f) * euler(0.0f, 0.0f, 0.001f),
        angle_axis(77.0f, {1.0f, 2.0f, 3.0f}),
        angle_axis(180.0f, {1.0f, 0.0f, 1.0f}),
        -euler(20.0f, 30.0f, 40.0f),
        // Scale does not change the rotation.
        euler(20.0f, 30.0f, 40.0f) * 3.0f,
    };
    for (const Quat& q : rotations) {
        SCOPED_TRACE("quat " + std::to_string(q.w) + " " + describe({q.x, q.y, q.z}));
        const Vec3 angles = to_euler(q);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(std::isfinite(angles[i]));
            EXPECT_GE(angles[i], 0.0f);
            EXPECT_LT(angles[i], 360.0f);
        }
        expect_same_rotation(euler(angles), glm::normalize(q), 1e-4f);
    }
}

TEST(Math, ToEulerKeepsTinyNegativeAnglesBelow360) {
    const std::vector<Vec3> tiny = {{-1e-5f, 0.0f, 0.0f}, {0.0f, -1e-6f, 0.0f}, {0.0f, 0.0f, -1e-7f}};
    for (const Vec3& angles : tiny) {
        SCOPED_TRACE(describe(angles));
        const Vec3 result = to_euler(euler(angles));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(result[i], 0.0f);
            EXPECT_LT(result[i], 360.0f);
            expect_angle_near(result[i], 0.0f, 1e-3f);
        }
    }
}

TEST(Math, LookRotationPointsForwardWithUpAsNearAsPossible) {
    struct Case {
        const char* name;
        Vec3 forward, up, expected_up;
        Quat expected;
    };
    const std::vector<Case> cases = {
        {"ahead", kForward, kUp, kUp, euler(0.0f, 0.0f, 0.0f)},
        {"right", kRight, kUp, kUp, euler(0.0f, 90.0f, 0.0f)},
        {"behind", -kForward, kUp, kUp, euler(0.0f, 180.0f, 0.0f)},
        {"left, not unit", {-4.0f, 0.0f, 0.0f}, kUp, kUp, euler(0.0f, 270.0f, 0.0f)},
        {"diagonal", {1.0f, 0.0f, 1.0f}, kUp, kUp, euler(0.0f, 45.0f, 0.0f)},
        // Pitch 45 down tips the up axis forward: (0, sqrt2/2, sqrt2/2).
        {"down ahead", {0.0f, -1.0f, 1.0f}, kUp, {0.0f, kHalfSqrt2, kHalfSqrt2}, euler(45.0f, 0.0f, 0.0f)},
        // Roll 90 takes up to left.
        {"rolled", kForward, -kRight, -kRight, euler(0.0f, 0.0f, 90.0f)},
        // An up leaning towards forward is straightened.
        {"leaning up", kForward, {0.0f, 1.0f, 1.0f}, kUp, euler(0.0f, 0.0f, 0.0f)},
        {"zero up falls back to world up", kRight, Vec3{0.0f}, kUp, euler(0.0f, 90.0f, 0.0f)},
        {"up along forward falls back to world up", kRight, {2.0f, 0.0f, 0.0f}, kUp, euler(0.0f, 90.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat q = look_rotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        expect_vec_near(q * kForward, normalized(c.forward));
        expect_vec_near(q * kUp, c.expected_up);
        expect_same_rotation(q, c.expected);
    }
    expect_same_rotation(look_rotation(kRight), euler(0.0f, 90.0f, 0.0f));
}

// Looking straight up or down along the up vector leaves the roll open; the result must still
// be a proper rotation facing that way.
TEST(Math, LookRotationAlongUpStillFacesForward) {
    const std::vector<Vec3> forwards = {kUp, -kUp, {0.0f, 3.0f, 0.0f}, {1e-7f, 1.0f, 0.0f}};
    for (const Vec3& forward : forwards) {
        SCOPED_TRACE(describe(forward));
        const Quat q = look_rotation(forward, kUp);
        ASSERT_TRUE(is_finite(q));
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        expect_vec_near(q * kForward, normalized(forward));
        EXPECT_NEAR(glm::dot(q * kUp, q * kForward), 0.0f, kVecTolerance);
        EXPECT_NEAR(glm::length(q * kUp), 1.0f, kVecTolerance);
    }
}

TEST(Math, LookRotationOfZeroForwardIsIdentity) {
    const Quat identity{1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(look_rotation(Vec3{0.0f}), identity);
    EXPECT_EQ(look_rotation(Vec3{0.0f}, kRight), identity);
    EXPECT_EQ(look_rotation(Vec3{0.0f}, Vec3{0.0f}), identity);
}

TEST(Math, SlerpBlendsTheShortWayWithTClamped) {
    struct Case {
        const char* name;
        Quat a, b;
        float t;
        Quat expected;
    };
    const std::vector<Case> cases = {
        {"halfway between yaws", yaw(0.0f), yaw(90.0f), 0.5f, yaw(45.0f)},
        {"a quarter of the way", yaw(0.0f), yaw(90.0f), 0.25f, yaw(22.5f)},
        {"through zero", yaw(10.0f), yaw(350.0f), 0.5f, yaw(0.0f)},
        {"short way round", yaw(0.0f), yaw(270.0f), 0.5f, yaw(-45.0f)},
        {"negated target is the same rotation", yaw(0.0f), -yaw(90.0f), 0.5f, yaw(45.0f)},
        {"nearly equal", yaw(30.0f), yaw(30.01f), 0.5f, yaw(30.005f)},
        {"start", yaw(0.0f), yaw(90.0f), 0.0f, yaw(0.0f)},
        {"end", yaw(0.0f), yaw(90.0f), 1.0f, yaw(90.0f)},
        {"t below 0 clamps", yaw(0.0f), yaw(90.0f), -1.0f, yaw(0.0f)},
        {"t above 1 clamps", yaw(0.0f), yaw(90.0f), 2.0f, yaw(90.0f)},
        {"between pitch and yaw", euler(90.0f, 0.0f, 0.0f), euler(0.0f, 90.0f, 0.0f), 0.5f,
         // The shortest arc between them turns 120 degrees about (-1, 1, -1) / sqrt3 in a's axes;
         // halfway is 60 about the same axis.
         euler(90.0f, 0.0f, 0.0f) * angle_axis(60.0f, {-1.0f, 1.0f, -1.0f})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat q = slerp(c.a, c.b, c.t);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        expect_same_rotation(q, c.expected);
    }
}

TEST(Math, AngleBetweenRotationsInDegrees) {
    struct Case {
        const char* name;
        Quat a, b;
        float expected;
    };
    const std::vector<Case> cases = {
        {"identity to yaw 90", yaw(0.0f), yaw(90.0f), 90.0f},
        {"across zero", yaw(10.0f), yaw(350.0f), 20.0f},
        {"short way", yaw(0.0f), yaw(270.0f), 90.0f},
        {"half turn", yaw(0.0f), yaw(180.0f), 180.0f},
        {"q and -q", euler(10.0f, 20.0f, 30.0f), -euler(10.0f, 20.0f, 30.0f), 0.0f},
        {"small angle", yaw(40.0f), yaw(40.01f), 0.01f},
        {"pitch against yaw", euler(90.0f, 0.0f, 0.0f), euler(0.0f, 90.0f, 0.0f), 120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(angle_between(c.a, c.b), c.expected, 1e-3f);
        EXPECT_NEAR(angle_between(c.b, c.a), c.expected, 1e-3f);
    }
}

TEST(Math, RotateTowardsStepsAtMostMaxDegreesAndLandsExactly) {
    struct Case {
        const char* name;
        Quat from, to;
        float max_degrees;
        Quat expected;
    };
    const std::vector<Case> cases = {
        {"partial", yaw(0.0f), yaw(90.0f), 30.0f, yaw(30.0f)},
        {"partial the short way", yaw(350.0f), yaw(10.0f), 5.0f, yaw(355.0f)},
        {"partial between pitch and yaw", euler(90.0f, 0.0f, 0.0f), euler(0.0f, 90.0f, 0.0f), 60.0f,
         euler(90.0f, 0.0f, 0.0f) * angle_axis(60.0f, {-1.0f, 1.0f, -1.0f})},
        {"zero step stays", yaw(0.0f), yaw(90.0f), 0.0f, yaw(0.0f)},
        {"negative step stays", yaw(0.0f), yaw(90.0f), -45.0f, yaw(0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat q = rotate_towards(c.from, c.to, c.max_degrees);
        expect_same_rotation(q, c.expected);
        EXPECT_NEAR(angle_between(c.from, q), std::max(c.max_degrees, 0.0f), 1e-3f);
    }

    // In reach, the result is the target itself, so a caller can compare for arrival.
    struct Reach {
        const char* name;
        Quat from, to;
        float max_degrees;
    };
    const std::vector<Reach> reaches = {
        {"exactly the angle", yaw(0.0f), yaw(90.0f), 90.0f},
        {"more than the angle", yaw(0.0f), yaw(90.0f), 120.0f},
        {"already there", yaw(25.0f), yaw(25.0f), 1.0f},
        {"already there with zero step", yaw(25.0f), yaw(25.0f), 0.0f},
        {"same rotation negated", yaw(25.0f), -yaw(25.0f), 1.0f},
    };
    for (const Reach& r : reaches) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(rotate_towards(r.from, r.to, r.max_degrees), r.to);
    }
}

TEST(Math, RotateTowardsReachesTargetInSteps) {
    const Quat target = euler(20.0f, 200.0f, 10.0f);
    Quat current = euler(0.0f, 0.0f, 0.0f);
    int steps = 0;
    while (current != target && steps < 100) {
        current = rotate_towards(current, target, 10.0f);
        ++steps;
    }
    EXPECT_EQ(current, target);
    const float angle = angle_between(euler(0.0f, 0.0f, 0.0f), target);
    const int expected_steps = static_cast<int>(std::ceil(angle / 10.0f));
    EXPECT_EQ(steps, expected_steps);
}

// A frame yawed 90 faces world right; its own right is world back (0, 0, -1).
TEST(Math, TransformDirectionBetweenWorldAndYawedFrame) {
    struct Case {
        Vec3 world, local;
    };
    const std::vector<Case> cases = {
        {kRight, kForward},
        {kForward, -kRight},
        {-kForward, kRight},
        {kUp, kUp},
        {{1.0f, 2.0f, 3.0f}, {-3.0f, 2.0f, 1.0f}},
    };
    const Quat frame = yaw(90.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + describe(c.world));
        expect_vec_near(inverse_transform_direction(frame, c.world), c.local);
        expect_vec_near(transform_direction(frame, c.local), c.world);
    }

    // A tilted frame: pitched 30 down, its forward in world is (0, -1/2, sqrt3/2).
    const Quat pitched = euler(30.0f, 0.0f, 0.0f);
    expect_vec_near(inverse_transform_direction(pitched, {0.0f, -0.5f, kHalfSqrt3}), kForward);
    expect_vec_near(inverse_transform_direction(pitched, kUp), {0.0f, kHalfSqrt3, -0.5f});
}

}  // namespace
}  // namespace bv
