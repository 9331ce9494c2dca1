/*
 * Generates the vertices and indices of the built-in shapes, keeping no state between calls.
 * build_mesh() picks a generator: sphere, cylinder and capsule describe their profile as Ring
 * values and let lathe() sweep it about y, while box, plane, quad and disc place their vertices
 * directly. Apart from the box, whose corners are ordered beforehand, triangles go through
 * add_triangle(), which settles the winding from the vertex normals. Vertices must therefore be in
 * place, normals included, before their indices are added.
 */
#include "render/mesh_builder.h"

#include <cmath>
#include <numbers>

namespace bv {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Each face gets four vertices of its own, so the normal stays flat across it and box edges stay
// hard. The indices split the face along the a-c diagonal.
void add_quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    // a b c d go round the face so that (b - a) x (c - a) is the normal.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, normal, {0.0f, 0.0f}});
    m.vertices.push_back({b, normal, {1.0f, 0.0f}});
    m.vertices.push_back({c, normal, {1.0f, 1.0f}});
    m.vertices.push_back({d, normal, {0.0f, 1.0f}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Keeps every triangle facing out whatever order the generator produced its corners in.
void add_triangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vec3& pa = m.vertices[a].position;
    const Vec3& pb = m.vertices[b].position;
    const Vec3& pc = m.vertices[c].position;
    // The summed normals stand for the outward side. In the first plane cell a is (-5, 0, -5), b
    // (-4, 0, -5) and c (-4, 0, -4): the cross product is (0, -1, 0), its dot product with the
    // upward sum is negative, and b and c change places.
    const Vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    if (glm::dot(glm::cross(pb - pa, pc - pa), n) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0.0f);
            n[axis] = sign;
            Vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            // u x v points along the positive axis, so on the -1 side the two are exchanged to
            // keep add_quad()'s corner order facing outwards.
            if (glm::dot(glm::cross(u, v), n) < 0.0f) std::swap(u, v);
            const Vec3 c = n * h;
            add_quad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
        }
    return m;
}

// A surface of revolution about y: rings of (radius, y, normal) from bottom to top.
struct Ring {
    float radius;
    float y;
    Vec2 normal;  // (outward, up)
    float v;
};

// Rings must come from bottom to top and segments must be above 0. Each ring gets segments + 1
// vertices: the first and last share a position but carry u = 0 and u = 1, so the texture does not
// run backwards across the seam. With 32 segments a row is 33 vertices.
void lathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Ring& r : rings)
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 out{std::sin(a), 0.0f, std::cos(a)};
            m.vertices.push_back({Vec3{out.x * r.radius, r.y, out.z * r.radius},
                                  glm::normalize(out * r.normal.x + Vec3{0.0f, r.normal.y, 0.0f}),
                                  {static_cast<float>(s) / static_cast<float>(segments), r.v}});
        }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t i = 0; i + 1 < rings.size(); ++i)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // a and b lie on the lower ring, c and d directly above them on the next.
            const std::uint32_t a = base + i * row + s, b = a + 1, c = a + row, d = c + 1;
            // At a pole the whole ring falls on one point, so the triangle with two corners there
            // has no area and is left out. The threshold is needed because the cosine of a float
            // pi / 2 is not exactly 0.
            if (rings[i].radius > 1e-6f) add_triangle(m, a, b, d);
            if (rings[i + 1].radius > 1e-6f) add_triangle(m, a, d, c);
        }
}

// A fan round a centre vertex, with up being 1 or -1. The rim has its own vertices, not the
// lathe's, because its normal is vertical while the side's is horizontal. The rim's repeated last
// vertex lets the final triangle use centre + 2 + s without wrapping.
void cap(MeshData& m, float y, float radius, float up, int segments) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    const Vec3 n{0.0f, up, 0.0f};
    m.vertices.push_back({Vec3{0.0f, y, 0.0f}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({Vec3{std::sin(a) * radius, y, std::cos(a) * radius},
                              n,
                              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
    }
    for (int s = 0; s < segments; ++s)
        add_triangle(m, centre, centre + 1 + static_cast<std::uint32_t>(s), centre + 2 + static_cast<std::uint32_t>(s));
}

// Returns steps + 1 rings evenly spaced in latitude, v running from v0 to v1 with them; steps must
// not be 0. With 8 steps the rings are 11.25 degrees apart, and ring 4 of a bottom half lies at
// -45 degrees.
std::vector<Ring> hemisphere_rings(float radius, float centre_y, bool top, int steps, float v0, float v1) {
    std::vector<Ring> rings;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // Bottom: from the pole (-90 degrees) to the equator; top: from the equator to the pole.
        const float lat = top ? t * 0.5f * kPi : (t - 1.0f) * 0.5f * kPi;
        rings.push_back({radius * std::cos(lat),
                         centre_y + radius * std::sin(lat),
                         {std::cos(lat), std::sin(lat)},
                         v0 + (v1 - v0) * t});
    }
    return rings;
}

constexpr int kSegments = 32;

MeshData sphere() {
    MeshData m;
    std::vector<Ring> rings = hemisphere_rings(0.5f, 0.0f, false, 8, 0.0f, 0.5f);
    std::vector<Ring> top = hemisphere_rings(0.5f, 0.0f, true, 8, 0.5f, 1.0f);
    // Both halves contain the equator, so the top's copy is skipped: 9 + 8 = 17 rings.
    rings.insert(rings.end(), top.begin() + 1, top.end());
    lathe(m, rings, kSegments);
    return m;
}

MeshData cylinder() {
    MeshData m;
    lathe(m, {{0.5f, -1.0f, {1.0f, 0.0f}, 0.0f}, {0.5f, 1.0f, {1.0f, 0.0f}, 1.0f}}, kSegments);
    cap(m, 1.0f, 0.5f, 1.0f, kSegments);
    cap(m, -1.0f, 0.5f, -1.0f, kSegments);
    return m;
}

MeshData capsule() {
    MeshData m;
    std::vector<Ring> rings = hemisphere_rings(0.5f, -0.5f, false, 8, 0.0f, 0.25f);
    std::vector<Ring> top = hemisphere_rings(0.5f, 0.5f, true, 8, 0.75f, 1.0f);
    // Here both equators stay, one at y = -0.5 and one at 0.5. The band lathe() makes between them
    // is the straight side, covering v from 0.25 to 0.75.
    rings.insert(rings.end(), top.begin(), top.end());
    lathe(m, rings, kSegments);
    return m;
}

// 11 x 11 vertices one unit apart, from -5 to 5, make 100 cells of two triangles each.
MeshData plane() {
    MeshData m;
    const int cells = 10;
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            m.vertices.push_back({Vec3{static_cast<float>(x) - 5.0f, 0.0f, static_cast<float>(z) - 5.0f},
                                  kUp,
                                  {static_cast<float>(x) / cells, static_cast<float>(z) / cells}});
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z)
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
            const std::uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            add_triangle(m, a, b, d);
            add_triangle(m, a, d, c);
        }
    m.double_sided = true;
    return m;
}

MeshData quad() {
    MeshData m;
    const Vec3 n{0.0f, 0.0f, -1.0f};
    // Seen from -z the picture reads left to right along +x.
    m.vertices = {{{-0.5f, -0.5f, 0.0f}, n, {0.0f, 0.0f}},
                  {{0.5f, -0.5f, 0.0f}, n, {1.0f, 0.0f}},
                  {{0.5f, 0.5f, 0.0f}, n, {1.0f, 1.0f}},
                  {{-0.5f, 0.5f, 0.0f}, n, {0.0f, 1.0f}}};
    add_triangle(m, 0, 1, 2);
    add_triangle(m, 0, 2, 3);
    m.double_sided = true;
    return m;
}

MeshData disc() {
    MeshData m;
    const Vec3 n{0.0f, 0.0f, -1.0f};
    m.vertices.push_back({Vec3{0.0f}, n, {0.5f, 0.5f}});
    // Twice the usual segments: 64 steps give 65 rim vertices at indices 1 to 65, so s + 2 still
    // exists for the last triangle.
    for (int s = 0; s <= kSegments * 2; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(kSegments * 2);
        m.vertices.push_back({Vec3{0.5f * std::cos(a), 0.5f * std::sin(a), 0.0f},
                              n,
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments * 2); ++s) add_triangle(m, 0, s + 1, s + 2);
    m.double_sided = true;
    return m;
}

}  // namespace

MeshData build_mesh(MeshShape shape) {
    switch (shape) {
        case MeshShape::box: return box();
        case MeshShape::sphere: return sphere();
        case MeshShape::cylinder: return cylinder();
        case MeshShape::capsule: return capsule();
        case MeshShape::plane: return plane();
        case MeshShape::quad: return quad();
        case MeshShape::disc: return disc();
    }
    // Reached only by a value that is none of the enumerators above.
    return box();
}

}  // namespace bv
