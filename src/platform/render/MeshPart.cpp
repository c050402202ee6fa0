/*
 * Maps a shape's exact, case-sensitive name to its enum value; an unknown name gives None, and
 * null is not allowed.
 */
#include "platform/render/MeshPart.h"

#include <cstring>

MeshShape MeshShapeFromName(const char* name) {
    if (std::strcmp(name, "box") == 0) return MeshShape::Box;
    if (std::strcmp(name, "cylinder") == 0) return MeshShape::Cylinder;
    if (std::strcmp(name, "sphere") == 0) return MeshShape::Sphere;
    if (std::strcmp(name, "cone") == 0) return MeshShape::Cone;
    return MeshShape::None;
}
