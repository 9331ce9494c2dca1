// Cameras: projection to the screen and back as rays for several lenses, poses and viewports,
// the near plane where rays start, layer masks, and which camera counts as the main one.
#include "engine/world/scene/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace bv {
namespace {

// The length of the cross product is the distance to the ray's line only if the direction has unit
// length. The line runs both ways, so a point behind the origin can also give 0; callers who care
// have to check the side themselves.
[[nodiscard]] float distance_to_ray(const Ray& ray, const Vec3& p) {
    return glm::length(glm::cross(p - ray.origin, ray.direction));
}

// The engine owns the object and its camera, so the reference must not outlive the engine. Near
// plane, viewport and mask stay at their defaults until a test changes them.
Camera& make_camera(Engine& engine, const Vec3& position, const Vec3& euler_degrees, float fov) {
    GameObject& o = engine.create_object("Camera");
    o.transform().set_position(position);
    o.transform().set_euler_angles(euler_degrees);
    Camera& c = o.add_component<Camera>();
    c.field_of_view = fov;
    return c;
}

// Angles are in degrees. A positive x tips the view down: 89 looks almost straight down.
struct Pose {
    Vec3 position;
    Vec3 euler;
};

// Goes from world to screen and back: the pixel found for a point must give a ray through that
// same point. This needs no expected pixel values, but an error made alike in both directions
// would pass, which is why known pixels have their own test.
TEST(Camera, ScreenPointOfAWorldPointCastsARayThroughIt) {
    const float fovs[] = {20.0f, 60.0f, 90.0f, 150.0f};
    const Pose poses[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{3.0f, 1.8f, -12.0f}, {10.0f, 35.0f, 0.0f}},
        {{-40.0f, 5.0f, 7.0f}, {-25.0f, 200.0f, 15.0f}},
        {{0.5f, 100.0f, 0.5f}, {89.0f, 0.0f, 0.0f}},  // looking almost straight down
    };
    // In the camera's axes, z is the distance ahead. Some points fall outside the picture for the
    // narrow lenses, such as {1, -0.5, 2} at 20 degrees, and have to convert back just as well.
    const Vec3 offsets[] = {{0.0f, 0.0f, 5.0f}, {1.0f, -0.5f, 2.0f}, {-20.0f, 8.0f, 90.0f}, {0.01f, 0.02f, 0.5f}};
    // Left, bottom, width and height as fractions of the screen. The second viewport starts off
    // the corner, so forgetting its offset in one direction shows up.
    const Vec4 viewports[] = {{0.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.25f, 0.5f, 0.5f}};

    for (const Vec4& viewport : viewports)
        for (float fov : fovs)
            for (const Pose& pose : poses) {
                Engine engine;
                Camera& camera = make_camera(engine, pose.position, pose.euler, fov);
                camera.viewport_rect = viewport;
                for (const Vec3& offset : offsets) {
                    // Points in front of the camera, given in its own axes.
                    const Vec3 p = camera.transform().transform_point(offset);
                    SCOPED_TRACE(testing::Message()
                                 << "fov " << fov << " pose (" << pose.euler.x << ", " << pose.euler.y << ", "
                                 << pose.euler.z << ") offset (" << offset.x << ", " << offset.y << ", " << offset.z
                                 << ") viewport x " << viewport.x);
                    const Vec3 s = camera.world_to_screen_point(p);
                    // The z of a screen point is the depth along the view direction, not the
                    // straight distance: {-20, 8, 90} gives 90, not 92.5.
                    EXPECT_NEAR(s.z, offset.z, 1e-4f);
                    const Ray ray = camera.screen_point_to_ray(Vec2{s.x, s.y});
                    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-6f);
                    EXPECT_LT(distance_to_ray(ray, p), 1e-4f);
                    // Shows that the point lies ahead of the ray's origin, which distance_to_ray
                    // cannot tell.
                    EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0.0f);
                }
            }
}

TEST(Camera, RaysStartOnTheNearPlane) {
    Engine engine;
    Camera& camera = make_camera(engine, {2.0f, 3.0f, 4.0f}, {20.0f, -70.0f, 5.0f}, 75.0f);
    camera.near_clip = 0.7f;
    const Vec3 forward = camera.transform().forward();
    // The last point lies outside the 1280 x 800 screen, and the rule holds there too.
    for (Vec2 s : {Vec2{0.0f, 0.0f}, Vec2{640.0f, 400.0f}, Vec2{1279.0f, 12.0f}, Vec2{-50.0f, 900.0f}}) {
        const Ray ray = camera.screen_point_to_ray(s);
        // Projecting onto the forward axis gives the same 0.7 for every pixel. The straight
        // distance from the camera to the origin grows towards the edges, so comparing that would
        // fail.
        EXPECT_NEAR(glm::dot(ray.origin - camera.transform().position(), forward), 0.7f, 1e-5f);
    }
}

TEST(Camera, ProjectsKnownPointsToKnownPixels) {
    Engine engine;  // 1280 x 800
    Camera& camera = make_camera(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 90.0f);
    // With a 90 degree vertical field, at distance d the screen's top edge is d above the axis and
    // the right edge d * 1.6 to the side.
    struct Case {
        Vec3 world;
        Vec3 screen;
    };
    // Pixels count from the bottom left, so a point on the top edge has y = 800. For {8, 0, 10}
    // the right edge is at 16, so x = 640 + 8 / 16 * 640 = 960.
    const Case cases[] = {
        {{0.0f, 0.0f, 10.0f}, {640.0f, 400.0f, 10.0f}},   {{0.0f, 10.0f, 10.0f}, {640.0f, 800.0f, 10.0f}},
        {{-16.0f, -10.0f, 10.0f}, {0.0f, 0.0f, 10.0f}},   {{8.0f, 0.0f, 10.0f}, {960.0f, 400.0f, 10.0f}},
        {{0.0f, 0.0f, -10.0f}, {640.0f, 400.0f, -10.0f}},  // behind: negative depth
    };
    for (const Case& c : cases) {
        const Vec3 s = camera.world_to_screen_point(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }
    // Turning 90 degrees about y swings forward from +z to +x, so a point on the x axis lands in
    // the middle of the screen at depth 10. This also shows that a moved transform is picked up by
    // the next call.
    camera.transform().set_euler_angles({0.0f, 90.0f, 0.0f});  // now facing +x
    const Vec3 s = camera.world_to_screen_point({10.0f, 0.0f, 0.0f});
    EXPECT_NEAR(s.x, 640.0f, 1e-3f);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
}

TEST(Camera, FollowsTheEngineScreenAndItsViewport) {
    Engine engine(EngineOptions{.screen_width = 640, .screen_height = 480});
    Camera& camera = make_camera(engine, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 60.0f);
    EXPECT_EQ(camera.pixel_rect(), (ScreenRect{0.0f, 0.0f, 640.0f, 480.0f}));
    camera.viewport_rect = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(camera.pixel_rect(), (ScreenRect{320.0f, 0.0f, 320.0f, 480.0f}));
    // The aspect follows the viewport's pixels, 320 by 480, and not the screen's 640 by 480.
    EXPECT_NEAR(camera.aspect(), 320.0f / 480.0f, 1e-6f);
    // A point straight ahead lands in the middle of the viewport: 320 + 320 / 2 = 480.
    const Vec3 centre = camera.world_to_screen_point({0.0f, 0.0f, 3.0f});
    EXPECT_NEAR(centre.x, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 240.0f, 1e-3f);
    // A viewport reaching past the screen is clipped to it.
    camera.viewport_rect = {0.75f, -0.5f, 1.0f, 1.0f};
    // Unclipped, x would run from 480 to 1120 and y from -240 to 240. Cutting both to the screen
    // leaves a width of 160 and a height of 240.
    EXPECT_EQ(camera.pixel_rect(), (ScreenRect{480.0f, 0.0f, 160.0f, 240.0f}));
}

TEST(Camera, CullingMaskSelectsLayers) {
    Engine engine;
    Camera& camera = make_camera(engine, {}, {}, 60.0f);
    // The default mask includes both ends of the layer range.
    EXPECT_TRUE(camera.renders_layer(0));
    EXPECT_TRUE(camera.renders_layer(31));
    // Bit n stands for layer n, and bit 31 is the sign bit of a 32-bit int.
    camera.culling_mask = (1 << 5) | (1 << 31);
    EXPECT_FALSE(camera.renders_layer(0));
    EXPECT_TRUE(camera.renders_layer(5));
    EXPECT_TRUE(camera.renders_layer(31));
    // Layers outside 0 to 31 have no bit and must give false. Shifting a 32-bit value by such an
    // amount is undefined in C++, so the range has to be checked before the shift.
    EXPECT_FALSE(camera.renders_layer(32));
    EXPECT_FALSE(camera.renders_layer(-1));
}

TEST(Camera, MainCameraIsTheFirstEnabledOneOnAnActiveTaggedObject) {
    Engine engine;
    EXPECT_EQ(main_camera(engine), nullptr);

    Camera& untagged = make_camera(engine, {}, {}, 60.0f);
    EXPECT_EQ(main_camera(engine), nullptr) << "a camera without the tag is never the main one";

    Camera& hidden = make_camera(engine, {}, {}, 60.0f);
    hidden.game_object().set_tag("MainCamera");
    Camera& second = make_camera(engine, {}, {}, 60.0f);
    second.game_object().set_tag("MainCamera");
    // Both are tagged and enabled, so the order of creation decides.
    EXPECT_EQ(main_camera(engine), &hidden);

    hidden.game_object().set_active(false);
    EXPECT_EQ(main_camera(engine), &second);
    // Made active again so that the next check tests the disabled component alone.
    hidden.game_object().set_active(true);

    hidden.set_enabled(false);
    EXPECT_EQ(main_camera(engine), &second);
    // A later enabled camera on the same object stands in for a disabled one.
    Camera& spare = hidden.game_object().add_component<Camera>();
    // The spare was added last and still comes before second, because its object comes first: the
    // order goes by object, then by component.
    EXPECT_EQ(main_camera(engine), &spare);

    second.game_object().set_active(false);
    spare.set_enabled(false);
    // The untagged camera is still enabled on an active object, so a null result shows that it is
    // not used as a fallback.
    EXPECT_EQ(main_camera(engine), nullptr);
    (void)untagged;
}

}  // namespace
}  // namespace bv
