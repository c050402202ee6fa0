#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/MeshPart.h"

// Unit meshes of the simple shapes, centred on the origin and fitting the cube -0.5..0.5, so that
// scaling by a MeshPart's size gives its full extents: box, cylinder and cone (diameter 1 across
// x and z, height 1 along y, the cone's tip on top) and sphere (diameter 1). Triangles wind
// counter-clockwise seen from outside; normals point outward.
struct ShapeMesh {
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;

    static ShapeMesh Box();
    static ShapeMesh Cylinder(int segments = 14);
    static ShapeMesh Cone(int segments = 14);
    static ShapeMesh Sphere(int slices = 14, int stacks = 9);
    static ShapeMesh Of(MeshShape shape);
};
