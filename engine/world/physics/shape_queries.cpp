#include "engine/world/physics/shape_queries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bv {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Below this a direction component is treated as parallel to the face or axis.
constexpr float kParallel = 1e-12f;

[[nodiscard]] std::optional<ShapeRayHit> ray_box(const Vec3& half, const Vec3& o, const Vec3& d, float max_distance) {
    float t_near = -kInfinity;
    float t_far = kInfinity;
    int entry_axis = -1;
    float entry_sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < kParallel) {
            if (o[i] < -half[i] || o[i] > half[i]) return std::nullopt;
            continue;
        }
        // Going up an axis the ray enters through the face on its negative side; by the
        // direction, not by comparing the two times, which tie for a flat box.
        const bool up = d[i] > 0.0f;
        const float inv = 1.0f / d[i];
        const float t_in = ((up ? -half[i] : half[i]) - o[i]) * inv;
        const float t_out = ((up ? half[i] : -half[i]) - o[i]) * inv;
        if (t_in > t_near) {
            t_near = t_in;
            entry_axis = i;
            entry_sign = up ? -1.0f : 1.0f;
        }
        t_far = std::min(t_far, t_out);
        if (t_near > t_far) return std::nullopt;
    }
    if (entry_axis < 0 || t_near < 0.0f || t_near > max_distance) return std::nullopt;
    ShapeRayHit hit;
    hit.distance = t_near;
    hit.normal[entry_axis] = entry_sign;
    return hit;
}

// The sphere is centred on the origin. Solving through the closest approach point instead of the
// plain quadratic keeps the result accurate for rays that start far away.
[[nodiscard]] std::optional<ShapeRayHit> ray_sphere(float radius, const Vec3& o, const Vec3& d, float max_distance) {
    const float r2 = radius * radius;
    if (glm::dot(o, o) < r2) return std::nullopt;
    const float b = glm::dot(o, d);
    if (b > 0.0f) return std::nullopt;
    const Vec3 closest = o - b * d;
    const float h2 = r2 - glm::dot(closest, closest);
    if (h2 < 0.0f) return std::nullopt;
    const float t = std::max(0.0f, -b - std::sqrt(h2));
    if (t > max_distance) return std::nullopt;
    return ShapeRayHit{t, (o + t * d) / radius};
}

[[nodiscard]] std::optional<ShapeRayHit> ray_capsule(const ShapeDesc& s, const Vec3& o, const Vec3& d,
                                                     float max_distance) {
    const int a = s.axis;
    const float r = s.radius;
    const float hh = s.half_height;
    Vec3 from_spine = o;
    from_spine[a] -= std::clamp(o[a], -hh, hh);
    if (glm::dot(from_spine, from_spine) < r * r) return std::nullopt;

    // The capsule is the union of a finite cylinder and two end spheres; the ray enters the union
    // where it first enters any of them.
    std::optional<ShapeRayHit> best;
    Vec3 op = o;
    Vec3 dp = d;
    op[a] = 0.0f;
    dp[a] = 0.0f;
    const float qa = glm::dot(dp, dp);
    const float qb = glm::dot(op, dp);
    const float qc = glm::dot(op, op) - r * r;
    if (qa > kParallel && qc >= 0.0f && qb < 0.0f) {
        const Vec3 closest = op - (qb / qa) * dp;
        const float h2 = r * r - glm::dot(closest, closest);
        if (h2 >= 0.0f) {
            const float t = std::max(0.0f, (-qb - std::sqrt(h2 * qa)) / qa);
            const float y = o[a] + t * d[a];
            if (t <= max_distance && std::abs(y) <= hh) best = ShapeRayHit{t, (op + t * dp) / r};
        }
    }
    for (const float end : {-hh, hh}) {
        Vec3 local = o;
        local[a] -= end;
        if (auto hit = ray_sphere(r, local, d, best ? best->distance : max_distance)) {
            if (!best || hit->distance < best->distance) best = hit;
        }
    }
    return best;
}

}  // namespace

std::optional<ShapeRayHit> ray_shape(const ShapeDesc& shape, const Vec3& origin, const Vec3& direction,
                                     float max_distance) {
    switch (shape.kind) {
        case ShapeKind::box: return ray_box(shape.half_extents, origin, direction, max_distance);
        case ShapeKind::sphere: return ray_sphere(shape.radius, origin, direction, max_distance);
        case ShapeKind::capsule: return ray_capsule(shape, origin, direction, max_distance);
    }
    return std::nullopt;
}

bool sphere_touches_shape(const ShapeDesc& shape, const Vec3& center, float radius) {
    switch (shape.kind) {
        case ShapeKind::box: {
            const Vec3 nearest = glm::clamp(center, -shape.half_extents, shape.half_extents);
            const Vec3 gap = center - nearest;
            return glm::dot(gap, gap) <= radius * radius;
        }
        case ShapeKind::sphere: {
            const float reach = radius + shape.radius;
            return glm::dot(center, center) <= reach * reach;
        }
        case ShapeKind::capsule: {
            Vec3 gap = center;
            gap[shape.axis] -= std::clamp(center[shape.axis], -shape.half_height, shape.half_height);
            const float reach = radius + shape.radius;
            return glm::dot(gap, gap) <= reach * reach;
        }
    }
    return false;
}

}  // namespace bv
