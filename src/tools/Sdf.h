#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "tools/PictureCanvas.h"

// Shapes for PictureCanvas as signed distance functions (pixels; negative inside), and the ways to
// combine them. Angles are in radians measured from +x towards +y (clockwise on the picture, whose
// y points down).
class Sdf {
public:
    using Distance = PictureCanvas::Distance;

    static Distance Everything();
    static Distance Circle(glm::vec2 centre, float radius);
    static Distance Ellipse(glm::vec2 centre, glm::vec2 radii);  // close to exact for mild ratios
    static Distance Box(glm::vec2 centre, glm::vec2 halfSize, float rounding = 0.0f);
    static Distance Segment(glm::vec2 a, glm::vec2 b, float radius);  // a capsule
    // A closed polygon (any winding, may be concave).
    static Distance Polygon(std::vector<glm::vec2> points);
    static Distance RegularPolygon(glm::vec2 centre, int sides, float radius, float rotation);
    static Distance Star(glm::vec2 centre, int points, float outer, float inner, float rotation);
    // A band of the given width along the circle of radius r between two angles, with round ends.
    static Distance Arc(glm::vec2 centre, float radius, float width, float fromAngle, float toAngle);
    // Inside where the point lies behind the line through `point` facing `normal`.
    static Distance HalfPlane(glm::vec2 point, glm::vec2 normal);

    static Distance Union(Distance a, Distance b);
    static Distance Intersect(Distance a, Distance b);
    static Distance Subtract(Distance a, Distance b);  // a without b
    static Distance Grow(Distance a, float pixels);    // negative shrinks
    static Distance Move(Distance a, glm::vec2 offset);

    // Points of a regular star outline (outer and inner radii alternating), first point at rotation.
    static std::vector<glm::vec2> StarPoints(glm::vec2 centre, int points, float outer, float inner, float rotation);
};
