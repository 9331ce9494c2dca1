/*
 * Checks the ray and sphere queries on single shapes given in their own space, centred on the
 * origin, without an engine or a scene. Small builders fill a ShapeDesc with just the fields its
 * kind uses, and tables of cases feed these to ray_shape and sphere_touches_shape. Together the
 * tests fix the conventions at the edges: a ray reports only where it enters from outside, with
 * the outward normal there, and mere contact counts as touching.
 */
#include "engine/world/physics/shape_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace bv {
namespace {

constexpr float kTol = 1e-5f;

// Takes half sizes, so box({1, 2, 3}) spans 2 by 4 by 6. A half size of 0 is allowed and gives a
// flat box that rays still hit.
[[nodiscard]] ShapeDesc box(Vec3 half) {
    ShapeDesc s;
    s.kind = ShapeKind::box;
    s.half_extents = half;
    return s;
}

[[nodiscard]] ShapeDesc sphere(float r) {
    ShapeDesc s;
    s.kind = ShapeKind::sphere;
    s.radius = r;
    return s;
}

// half_height runs from the middle to the centre of a cap and leaves the cap out, so capsule(0.5,
// 1.0, 1) reaches from y = -1.5 to y = 1.5. The axis is 0, 1 or 2 for x, y or z.
[[nodiscard]] ShapeDesc capsule(float r, float half_height, int axis) {
    ShapeDesc s;
    s.kind = ShapeKind::capsule;
    s.radius = r;
    s.half_height = half_height;
    s.axis = axis;
    return s;
}

struct RayCase {
    const char* what;
    ShapeDesc shape;
    Vec3 origin;
    Vec3 direction;  // unit
    // Inclusive or not is left open: the box at distance 7 is tried with 6.9 and 100, not with 7
    // itself.
    float max_distance;
    std::optional<float> distance;  // none: no hit
    // Compared only when a hit is expected, so the cases that miss leave it empty.
    Vec3 normal;
};

// The diagonal ray on the box crosses y = -2 after 3 units in y and x = -1 after 4 units in x. The
// later crossing is the entry, so the hit is on the x face at 4 / r2 = 5.66. For the lower cap, x
// = 0.2 on a radius of 0.5 leaves sqrt(0.25 - 0.04) = sqrt(0.21) below the cap's centre at y = -1,
// which gives 9 - sqrt(0.21) = 8.54 from y = -10.
TEST(ShapeQueries, RayEntersShapesAtTheirSurface) {
    // Each component of a unit vector at 45 degrees; directions must be unit length for the hit
    // distance to be in world units.
    const float r2 = std::sqrt(0.5f);
    // clang-format off
    const RayCase cases[] = {
        {"box face", box({1.0f, 2.0f, 3.0f}), {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, 7.0f,
         {0.0f, 0.0f, -1.0f}},
        {"box from +x", box({1.0f, 2.0f, 3.0f}), {5.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 100.0f, 4.0f,
         {1.0f, 0.0f, 0.0f}},
        {"box diagonal enters through x face", box({1.0f, 2.0f, 3.0f}), {-5.0f, -5.0f, 0.0f}, {r2, r2, 0.0f},
         100.0f, 4.0f / r2, {-1.0f, 0.0f, 0.0f}},
        {"box beyond max distance", box({1.0f, 2.0f, 3.0f}), {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 6.9f,
         std::nullopt, {}},
        {"box passed beside", box({1.0f, 2.0f, 3.0f}), {0.0f, 5.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 100.0f,
         std::nullopt, {}},
        {"box behind", box({1.0f, 2.0f, 3.0f}), {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, std::nullopt,
         {}},
        {"flat box", box({1.0f, 0.0f, 1.0f}), {0.5f, 4.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, 4.0f,
         {0.0f, 1.0f, 0.0f}},
        {"sphere centre line", sphere(2.0f), {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, 8.0f,
         {0.0f, 0.0f, -1.0f}},
        {"sphere off centre", sphere(2.0f), {1.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 100.0f,
         10.0f - std::sqrt(3.0f), {0.5f, 0.0f, -std::sqrt(3.0f) / 2.0f}},
        {"sphere missed", sphere(2.0f), {3.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, std::nullopt, {}},
        {"sphere behind", sphere(2.0f), {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, std::nullopt, {}},
        {"capsule side", capsule(0.5f, 1.0f, 1), {-5.0f, 0.3f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, 4.5f,
         {-1.0f, 0.0f, 0.0f}},
        {"capsule lower cap", capsule(0.5f, 1.0f, 1), {0.2f, -10.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 100.0f,
         9.0f - std::sqrt(0.21f), {0.4f, -std::sqrt(0.21f) / 0.5f, 0.0f}},
        {"capsule end along its axis from beyond the cap", capsule(0.5f, 1.0f, 1), {0.0f, 5.0f, 0.0f},
         {0.0f, -1.0f, 0.0f}, 100.0f, 3.5f, {0.0f, 1.0f, 0.0f}},
        {"capsule along z, end on", capsule(0.5f, 1.0f, 2), {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 100.0f,
         8.5f, {0.0f, 0.0f, -1.0f}},
        {"capsule along x, side on", capsule(0.5f, 1.0f, 0), {0.7f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 100.0f,
         9.5f, {0.0f, 0.0f, -1.0f}},
        {"capsule passed beside", capsule(0.5f, 1.0f, 1), {0.6f, -10.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 100.0f,
         std::nullopt, {}},
    };
    // clang-format on
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ShapeRayHit> hit = ray_shape(c.shape, c.origin, c.direction, c.max_distance);
        // An assert, because the lines after it read the hit. It ends the whole test at the first
        // mismatch, and the remaining cases do not run.
        ASSERT_EQ(hit.has_value(), c.distance.has_value());
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, *c.distance, kTol);
        EXPECT_NEAR(hit->normal.x, c.normal.x, kTol);
        EXPECT_NEAR(hit->normal.y, c.normal.y, kTol);
        EXPECT_NEAR(hit->normal.z, c.normal.z, kTol);
    }
}

// The origins lie close to the surface but inside: the cap case starts 0.4 above the cap's centre
// with a radius of 0.5, outside the straight part of the capsule.
TEST(ShapeQueries, RayStartingInsideAShapeDoesNotHitIt) {
    // clang-format off
    const struct {
        const char* what;
        ShapeDesc shape;
        Vec3 origin;
    } cases[] = {
        {"box", box({1.0f, 2.0f, 3.0f}), {0.5f, -1.5f, 2.5f}},
        {"sphere", sphere(2.0f), {0.0f, 1.9f, 0.0f}},
        {"capsule body", capsule(0.5f, 1.0f, 1), {0.3f, 0.0f, 0.0f}},
        {"capsule cap", capsule(0.5f, 1.0f, 1), {0.0f, 1.4f, 0.0f}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A ray of length 100 surely leaves these small shapes again, so the point of exit must
        // not be reported as a hit either.
        for (const Vec3 dir : {Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)})
            EXPECT_FALSE(ray_shape(c.shape, c.origin, dir, 100.0f).has_value());
    }
}

// The rule is that the distance from the centre to the nearest point of the shape is at most the
// radius. For the box face that is 2.5 - 1 = 1.5, so 1.5 touches and 1.4 does not. The corner is
// sqrt(3) = 1.73205 away, and 1.7321 lies just above it so that rounding cannot decide the case. A
// centre inside the box has distance 0 and touches with even a tiny radius, though the nearest
// face is 0.8 away.
TEST(ShapeQueries, SphereTouchesShapesUpToContact) {
    // clang-format off
    const struct {
        const char* what;
        ShapeDesc shape;
        Vec3 center;
        float radius;
        bool touches;
    } cases[] = {
        {"box face, touching", box({1.0f, 1.0f, 1.0f}), {2.5f, 0.0f, 0.0f}, 1.5f, true},
        {"box face, apart", box({1.0f, 1.0f, 1.0f}), {2.5f, 0.0f, 0.0f}, 1.4f, false},
        {"box corner, touching", box({1.0f, 1.0f, 1.0f}), {2.0f, 2.0f, 2.0f}, 1.7321f, true},
        {"box corner, apart", box({1.0f, 1.0f, 1.0f}), {2.0f, 2.0f, 2.0f}, 1.7f, false},
        {"inside box", box({1.0f, 1.0f, 1.0f}), {0.2f, 0.0f, 0.0f}, 0.01f, true},
        {"sphere, touching", sphere(1.0f), {3.0f, 0.0f, 0.0f}, 2.0f, true},
        {"sphere, apart", sphere(1.0f), {3.0f, 0.0f, 0.0f}, 1.9f, false},
        {"capsule end, touching", capsule(0.5f, 1.0f, 1), {0.0f, 3.0f, 0.0f}, 1.5f, true},
        {"capsule end, apart", capsule(0.5f, 1.0f, 1), {0.0f, 3.0f, 0.0f}, 1.4f, false},
        {"capsule side, apart", capsule(0.5f, 1.0f, 1), {2.0f, 0.5f, 0.0f}, 1.4f, false},
        {"capsule side, touching", capsule(0.5f, 1.0f, 1), {2.0f, 0.5f, 0.0f}, 1.5f, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sphere_touches_shape(c.shape, c.center, c.radius), c.touches);
    }
}

}  // namespace
}  // namespace bv
