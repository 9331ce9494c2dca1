/*
 * Checks how box, sphere and capsule colliders combine their settings with a scale into a shape
 * description, and that a capsule turns down an invalid axis. The scale is passed in directly, so
 * no engine step is needed.
 */
#include "engine/world/physics/collider.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bv {
namespace {

// Compares fields the kind does not use as well, so those must keep their default values.
void expect_shape(const ShapeDesc& actual, const ShapeDesc& expected) {
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_FLOAT_EQ(actual.half_extents.x, expected.half_extents.x);
    EXPECT_FLOAT_EQ(actual.half_extents.y, expected.half_extents.y);
    EXPECT_FLOAT_EQ(actual.half_extents.z, expected.half_extents.z);
    EXPECT_FLOAT_EQ(actual.radius, expected.radius);
    EXPECT_FLOAT_EQ(actual.half_height, expected.half_height);
    EXPECT_EQ(actual.axis, expected.axis);
}

TEST(Collider, ShapesFollowTheScaleOfTheirTransform) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    BoxCollider& box = o.add_component<BoxCollider>();
    box.set_size({1.0f, 2.0f, 3.0f});
    SphereCollider& sphere = o.add_component<SphereCollider>();
    sphere.set_radius(0.5f);
    CapsuleCollider& capsule = o.add_component<CapsuleCollider>();
    capsule.set_radius(0.5f);
    capsule.set_height(4.0f);
    capsule.set_direction(2);

    const Vec3 scale{2.0f, -3.0f, 0.5f};  // a mirrored axis still gives a positive size
    // Half extents are size * |scale| / 2: for y, 2 * 3 / 2 = 3.
    expect_shape(box.shape(scale), ShapeDesc{ShapeKind::box, {1.0f, 3.0f, 0.75f}, 0.5f, 0.0f, 1});
    expect_shape(sphere.shape(scale), ShapeDesc{ShapeKind::sphere, {0.5f, 0.5f, 0.5f}, 1.5f, 0.0f, 1});
    // Along z: the radius takes the larger of x and y, the height takes z (4 * 0.5 = 2 end to end).
    expect_shape(capsule.shape(scale), ShapeDesc{ShapeKind::capsule, {0.5f, 0.5f, 0.5f}, 1.5f, 0.0f, 2});
    // half_height leaves out the caps: 4 / 2 - 0.5 = 1.5. Under the scale above it would be 1 -
    // 1.5, so it stops at 0.
    expect_shape(capsule.shape({1.0f, 1.0f, 1.0f}), ShapeDesc{ShapeKind::capsule, {0.5f, 0.5f, 0.5f}, 0.5f, 1.5f, 2});
    box.set_center({1.0f, 1.0f, 1.0f});
    // Unlike a size, the centre keeps the sign of a mirrored axis.
    EXPECT_EQ(box.scaled_center(scale), Vec3(2.0f, -3.0f, 0.5f));
}

TEST(Collider, CapsuleRefusesAnAxisThatIsNotXYOrZ) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    CapsuleCollider& capsule = o.add_component<CapsuleCollider>();
    LogCapture log;
    capsule.set_direction(3);
    // The refused value leaves the earlier direction in place.
    EXPECT_EQ(capsule.direction(), 1);
    EXPECT_TRUE(log.contains("CapsuleCollider on /o: direction 3 is not 0 (x), 1 (y) or 2 (z)"));
}

}  // namespace
}  // namespace bv
