#include "engine/world/scene/camera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace bv {

namespace {

constexpr std::array<std::string_view, 4> kClearNames{"skybox", "solid_color", "depth_only", "nothing"};

// Keeps the projection finite for authored values at or beyond the ends of the range.
[[nodiscard]] double half_fov_tangent(float field_of_view) {
    const double fov = std::clamp(static_cast<double>(field_of_view), 0.01, 179.0);
    return std::tan(0.5 * fov * static_cast<double>(kDeg2Rad));
}

}  // namespace

std::span<const std::string_view> enum_names(CameraClear) { return kClearNames; }

BV_DEFINE_COMPONENT(Camera)

void Camera::describe(Describe<Camera>& d) {
    d.field("field_of_view", &Camera::field_of_view);
    d.field("near_clip", &Camera::near_clip);
    d.field("far_clip", &Camera::far_clip);
    d.field("depth", &Camera::depth);
    d.field("clear_flags", &Camera::clear_flags);
    d.field("background_color", &Camera::background_color);
    d.field("culling_mask", &Camera::culling_mask);
    d.field("viewport_rect", &Camera::viewport_rect);
}

ScreenRect Camera::pixel_rect() const {
    const auto w = static_cast<float>(engine().screen_width());
    const auto h = static_cast<float>(engine().screen_height());
    const float x0 = clamp01(viewport_rect.x);
    const float y0 = clamp01(viewport_rect.y);
    const float x1 = clamp01(viewport_rect.x + viewport_rect.z);
    const float y1 = clamp01(viewport_rect.y + viewport_rect.w);
    return ScreenRect{x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
    const ScreenRect r = pixel_rect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

bool Camera::renders_layer(int layer) const {
    if (layer < 0 || layer > 31) return false;
    return (static_cast<unsigned>(culling_mask) >> layer) & 1u;
}

// Worked in double: the round trip screen -> ray -> point must hold to a ten-thousandth of a unit
// a hundred units away.
Vec3 Camera::world_to_screen_point(const Vec3& world) const {
    const ScreenRect r = pixel_rect();
    const glm::dquat rotation = glm::normalize(glm::dquat(transform().rotation()));
    const glm::dvec3 local = glm::conjugate(rotation) * (glm::dvec3(world) - glm::dvec3(transform().position()));
    if (local.z == 0.0) return Vec3{r.center(), 0.0f};  // on the camera plane: no finite image
    const double tan_half = half_fov_tangent(field_of_view);
    const double ndc_x = local.x / (local.z * tan_half * static_cast<double>(aspect()));
    const double ndc_y = local.y / (local.z * tan_half);
    return Vec3{static_cast<float>(r.x + (ndc_x + 1.0) * 0.5 * r.width),
                static_cast<float>(r.y + (ndc_y + 1.0) * 0.5 * r.height), static_cast<float>(local.z)};
}

Ray Camera::screen_point_to_ray(Vec2 screen) const {
    const ScreenRect r = pixel_rect();
    const double ndc_x = r.width > 0.0f ? 2.0 * (screen.x - r.x) / r.width - 1.0 : 0.0;
    const double ndc_y = r.height > 0.0f ? 2.0 * (screen.y - r.y) / r.height - 1.0 : 0.0;
    const double tan_half = half_fov_tangent(field_of_view);
    // Local direction scaled so that its forward component is 1: times near_clip it lands on
    // the near plane.
    const glm::dvec3 local{ndc_x * tan_half * static_cast<double>(aspect()), ndc_y * tan_half, 1.0};
    const glm::dquat rotation = glm::normalize(glm::dquat(transform().rotation()));
    const glm::dvec3 world_dir = rotation * local;
    Ray ray;
    ray.origin = Vec3(glm::dvec3(transform().position()) + world_dir * static_cast<double>(near_clip));
    ray.direction = Vec3(glm::normalize(world_dir));
    return ray;
}

Camera* main_camera(Engine& engine) {
    // Asked several times a frame: walks the tagged objects in place instead of gathering lists.
    for (const GameObject* o : engine.tagged("MainCamera")) {
        if (!o->active_in_hierarchy() || o->destroy_requested()) continue;
        for (const auto& component : o->components())
            if (auto* c = component_cast<Camera>(component.get()); c && !c->destroy_requested() && c->enabled())
                return c;
    }
    return nullptr;
}

}  // namespace bv
