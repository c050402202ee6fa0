#pragma once
#include <glm/glm.hpp>

#include "platform/Component.h"

enum class MeshShape { None, Box, Cylinder, Sphere, Cone };

// One simple shape of a model, drawn at its object's transform. size holds the full extents
// (cylinders and cones: diameter, height, diameter). Headless runs never draw it.
class MeshPart : public Component {
public:
    MeshPart() { receivesUpdates_ = false; }
    MeshShape shape = MeshShape::Box;
    glm::vec3 size{1.0f};
    glm::vec4 color{1.0f};
    bool visible = true;
};

MeshShape MeshShapeFromName(const char* name);
