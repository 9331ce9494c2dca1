// A perspective camera: what the player sees and how screen points (touches, the crosshair) map
// to rays into the world. The active one is found by the tag "MainCamera" (main_camera()).
// Screen points are pixels with the origin at the bottom left; the screen is the engine's.
// The transform's scale plays no part: only its position and rotation place the camera.
#pragma once

#include <span>
#include <string_view>

#include "engine/core/describe.h"
#include "engine/world/scene/named_enum.h"
#include "engine/world/scene/ray.h"
#include "engine/world/scene/screen_rect.h"

namespace bv {

class Engine;

enum class CameraClear { skybox, solid_color, depth_only, nothing };
[[nodiscard]] std::span<const std::string_view> enum_names(CameraClear);
BV_NAMED_ENUM_CODEC(CameraClear)

class Camera : public Component {
    BV_COMPONENT(Camera)

    static constexpr int kEverything = -1;

    // Vertical, in degrees.
    float field_of_view = 60.0f;
    float near_clip = 0.3f;
    float far_clip = 1000.0f;
    // Cameras draw in increasing depth order, so a higher one draws over a lower one.
    float depth = 0.0f;
    CameraClear clear_flags = CameraClear::skybox;
    Color background_color{0.192f, 0.302f, 0.475f, 0.0f};
    // Bit n set: objects on layer n are drawn.
    int culling_mask = kEverything;
    // Part of the screen drawn into, as fractions: x, y, width, height.
    Vec4 viewport_rect{0.0f, 0.0f, 1.0f, 1.0f};

    // The viewport in pixels, clipped to the screen.
    [[nodiscard]] ScreenRect pixel_rect() const;
    [[nodiscard]] float aspect() const;
    [[nodiscard]] bool renders_layer(int layer) const;

    // x, y in pixels; z is the distance in world units along the camera's forward axis
    // (negative behind the camera, where x and y are mirrored as through a pinhole).
    [[nodiscard]] Vec3 world_to_screen_point(const Vec3& world) const;
    // From the near plane through the screen point, direction of unit length.
    [[nodiscard]] Ray screen_point_to_ray(Vec2 screen) const;
};

// The first enabled camera on an active object tagged "MainCamera", in creation order; null when
// there is none.
[[nodiscard]] Camera* main_camera(Engine& engine);

}  // namespace bv
