// The built-in shapes content draws, made in code at the sizes content expects: a unit box, a
// sphere of diameter 1, a cylinder and a capsule 2 high and 1 across (upright, centred), a 10 x 10
// ground plane facing up, and a unit quad and a disc of diameter 1 facing -z (towards a camera
// looking along +z). Triangles wind so that (b - a) x (c - a) points out of the surface.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/types.h"
#include "engine/world/scene/mesh_renderer.h"

namespace bv {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // Flat shapes are seen from both sides, so they are drawn without back-face culling.
    bool double_sided = false;
};

[[nodiscard]] MeshData build_mesh(MeshShape shape);

}  // namespace bv
