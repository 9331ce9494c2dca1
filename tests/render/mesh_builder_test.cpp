/*
 * Builds each listed mesh shape and checks its geometry: size, unit normals, winding and
 * sidedness. The first test runs one table of expected bounds through the same checks for solids
 * and flat shapes. The second pins the exact normals of the flat shapes, which the first only
 * compares with their winding.
 */
#include "render/mesh_builder.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(MeshBuilder, ShapesHaveTheSizesContentExpectsAndFaceOutwards) {
    struct Case {
        MeshShape shape;
        Vec3 min, max;
        bool flat;
    };
    const Case cases[] = {
        {MeshShape::box, Vec3{-0.5f}, Vec3{0.5f}, false},
        {MeshShape::sphere, Vec3{-0.5f}, Vec3{0.5f}, false},
        {MeshShape::cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, false},
        {MeshShape::capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, false},
        {MeshShape::plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, true},
        {MeshShape::quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, true},
        {MeshShape::disc, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        const MeshData m = build_mesh(c.shape);
        ASSERT_FALSE(m.indices.empty());
        // The triangle loop below reads three indices at a time, so a leftover one would take it
        // past the end.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        EXPECT_EQ(m.double_sided, c.flat);
        // The bounds start inside out so that the first vertex replaces both; a mesh without
        // vertices would fail the size check.
        Vec3 lo{1e9f}, hi{-1e9f};
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], c.min[k], 1e-4f);
            EXPECT_NEAR(hi[k], c.max[k], 1e-4f);
        }
        // Every triangle winds so that its cross product points the way its normals do.
        int inward = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                             &d = m.vertices[m.indices[i + 2]];
            const Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
            // For corners (-0.5, -0.5, 0), (-0.5, 0.5, 0), (0.5, 0.5, 0) the cross product is (0,
            // 0, -1), which agrees with a normal of -z. A triangle without area gives zero and
            // counts as a failure too.
            if (glm::dot(n, a.normal + b.normal + d.normal) <= 0.0f) ++inward;
            // The solids are centred on the origin, so a triangle's midpoint also gives the
            // outward direction. Flat shapes are left out because their midpoints lie in their own
            // plane and the product would be zero.
            if (!c.flat && glm::dot(n, (a.position + b.position + d.position) / 3.0f) <= 0.0f) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

TEST(MeshBuilder, FlatShapesFaceACameraLookingAlongZ) {
    for (MeshShape s : {MeshShape::quad, MeshShape::disc})
        for (const MeshVertex& v : build_mesh(s).vertices) EXPECT_EQ(v.normal, Vec3(0.0f, 0.0f, -1.0f));
    for (const MeshVertex& v : build_mesh(MeshShape::plane).vertices) EXPECT_EQ(v.normal, kUp);
}

}  // namespace
}  // namespace bv
