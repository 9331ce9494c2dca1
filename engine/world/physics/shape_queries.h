// Exact ray and sphere tests against the primitive shapes colliders are made of. Bullet's own
// ray test converges iteratively and lands up to a millimetre off on round shapes; shots and
// hit markers want the true surface point, so queries use these closed forms instead.
// Everything here is in the shape's own frame: centred on the origin, axes of the shape.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/types.h"

namespace bv {

enum class ShapeKind : std::uint8_t { box, sphere, capsule };

// A collider's shape with the transform's scale already applied.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::box;
    Vec3 half_extents{0.5f};   // box
    float radius = 0.5f;       // sphere, capsule
    float half_height = 0.0f;  // capsule: half the distance between the centres of its end spheres
    int axis = 1;              // capsule: 0 x, 1 y, 2 z

    bool operator==(const ShapeDesc&) const = default;
};

struct ShapeRayHit {
    float distance = 0.0f;
    Vec3 normal{0.0f};
};

// First entry of the ray into the shape within max_distance; direction must be unit length.
// A ray that starts inside the shape does not hit it, as a shot fired from inside a body must
// not stop at that body's own surface.
[[nodiscard]] std::optional<ShapeRayHit> ray_shape(const ShapeDesc& shape, const Vec3& origin, const Vec3& direction,
                                                   float max_distance);

// True when the sphere touches or overlaps the shape.
[[nodiscard]] bool sphere_touches_shape(const ShapeDesc& shape, const Vec3& center, float radius);

}  // namespace bv
