/*
 * Builds vertex and index lists for the simple shapes out of quads, discs, sides and rings. The
 * helpers append to a mesh and offset their indices by the vertices already there, so parts can be
 * combined in any order. Vertices are shared only where the surface is smooth; at hard edges they
 * are repeated, each with its own normal.
 */
#include "platform/desktop/ShapeMeshes.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

// The corners must run counter-clockwise seen from the side n points to; the quad is split into
// a-b-c and a-c-d.
void AddQuad(ShapeMesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    const unsigned base = unsigned(m.vertices.size());
    for (glm::vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
    for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A flat disc at height y facing up (+1) or down (-1).
void AddDisc(ShapeMesh& m, float y, float facing, int segments) {
    const unsigned centre = unsigned(m.vertices.size());
    const glm::vec3 n{0, facing, 0};
    m.vertices.push_back({{0, y, 0}, n});
    // The first rim point is repeated at the end, so the last triangle needs no wrap-around.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * float(i) / float(segments);
        m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n});
    }
    for (int i = 0; i < segments; ++i) {
        unsigned p = centre + 1 + unsigned(i), q = p + 1;
        // Angles grow from +x towards +z, which is clockwise seen from above, so centre-p-q faces
        // down and the upward disc swaps the two.
        if (facing > 0) {
            m.indices.insert(m.indices.end(), {centre, q, p});
        } else {
            m.indices.insert(m.indices.end(), {centre, p, q});
        }
    }
}

// Side of a cylinder or cone: radius r0 at the bottom (y = -0.5), r1 at the top.
void AddSide(ShapeMesh& m, float r0, float r1, int segments) {
    const unsigned base = unsigned(m.vertices.size());
    const float slope = r0 - r1;  // rise of the normal per unit of height
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * float(i) / float(segments);
        glm::vec3 radial{std::cos(a), 0, std::sin(a)};
        // Stays perpendicular to the side: a cylinder has slope 0 and a level normal, while the
        // cone's 0.5 tilts it up to y = 0.5 / sqrt(1.25), about 0.45.
        glm::vec3 n = glm::normalize(glm::vec3(radial.x, slope, radial.z));
        m.vertices.push_back({radial * r0 + glm::vec3(0, -0.5f, 0), n});
        m.vertices.push_back({radial * r1 + glm::vec3(0, 0.5f, 0), n});
    }
    for (int i = 0; i < segments; ++i) {
        // Vertices alternate bottom and top, two per step: segment 1 uses base + 2 to base + 5. On
        // a cone the top points coincide, so b0-t0-t1 has no area, but each keeps the normal of
        // its own direction.
        unsigned b0 = base + unsigned(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        m.indices.insert(m.indices.end(), {b0, t0, t1, b0, t1, b1});
    }
}
}  // namespace

ShapeMesh ShapeMesh::Box() {
    ShapeMesh m;
    const float h = 0.5f;
    AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

ShapeMesh ShapeMesh::Cylinder(int segments) {
    ShapeMesh m;
    AddSide(m, 0.5f, 0.5f, segments);
    AddDisc(m, 0.5f, 1, segments);
    AddDisc(m, -0.5f, -1, segments);
    return m;
}

ShapeMesh ShapeMesh::Cone(int segments) {
    ShapeMesh m;
    AddSide(m, 0.5f, 0.0f, segments);
    AddDisc(m, -0.5f, -1, segments);
    return m;
}

ShapeMesh ShapeMesh::Sphere(int slices, int stacks) {
    ShapeMesh m;
    for (int s = 0; s <= stacks; ++s) {
        float phi = kPi * float(s) / float(stacks);  // 0 at the top
        for (int i = 0; i <= slices; ++i) {
            float theta = 2 * kPi * float(i) / float(slices);
            // On a unit sphere the point is its own normal; half of it is the position for
            // diameter 1.
            glm::vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            m.vertices.push_back({n * 0.5f, n});
        }
    }
    // Each ring repeats its first point to close the seam: the default 14 slices give 15 vertices
    // per ring.
    const unsigned row = unsigned(slices + 1);
    for (int s = 0; s < stacks; ++s)
        for (int i = 0; i < slices; ++i) {
            // b lies directly below a on the next ring: with rows of 15, s = 2 and i = 3 give a =
            // 33 and b = 48. At the poles one triangle of each pair collapses to no area.
            unsigned a = unsigned(s) * row + unsigned(i), b = a + row;
            m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    return m;
}

ShapeMesh ShapeMesh::Of(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box: return Box();
        case MeshShape::Cylinder: return Cylinder();
        case MeshShape::Cone: return Cone();
        case MeshShape::Sphere: return Sphere();
        case MeshShape::None: break;
    }
    // MeshShape::None gives an empty mesh, without vertices or indices.
    return {};
}
