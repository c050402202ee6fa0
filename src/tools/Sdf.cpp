/*
 * Builds signed distance functions as closures for PictureCanvas to sample. Each shape captures
 * its parameters by value, so it stays valid after the factory returns, and the combinators take
 * ownership of the functions they wrap, which lets shapes nest freely. Stars and regular polygons
 * only generate outlines and leave the distance to Polygon. Work done outside a returned lambda
 * runs once per shape, while the lambda body runs for every sampled point.
 */
#include "tools/Sdf.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr float kPi = 3.14159265358979f;

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Projects p onto the line and clamps to the ends, so points past an end measure to that end.
    // A segment of zero length uses t = 0 and becomes the point a.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// The angle taken into [from, from + 2π).
float Unwrap(float angle, float from) {
    // Whole turns are added or removed, so -π/2 taken from 0 becomes 3π/2. Arc relies on this to
    // compare angles across the jump in atan2 at ±π.
    float a = angle;
    while (a < from) a += 2.0f * kPi;
    while (a >= from + 2.0f * kPi) a -= 2.0f * kPi;
    return a;
}
}  // namespace

Sdf::Distance Sdf::Everything() {
    // A constant far below zero gives full coverage at ordinary softness, and makes this the
    // neutral operand of Intersect.
    return [](glm::vec2) { return -1e6f; };
}

Sdf::Distance Sdf::Circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

Sdf::Distance Sdf::Ellipse(glm::vec2 centre, glm::vec2 radii) {
    return [=](glm::vec2 p) {
        const glm::vec2 q = (p - centre) / radii;
        const float k = glm::length(q);
        // At the centre the gradient below would be 0/0, so the distance to the nearest edge, the
        // smaller radius, is returned directly. Both radii must be non-zero.
        if (k <= 0.0f) return -std::min(radii.x, radii.y);
        // The first-order distance: the implicit value over its gradient's length.
        const glm::vec2 gradient = q / (radii * k);
        // With radii (20, 10) and a point 30 to the right of the centre, k is 1.5 and the gradient
        // 0.05, giving 0.5 / 0.05 = 10 pixels, which is exact on the axis.
        return (k - 1.0f) / std::max(glm::length(gradient), 1e-6f);
    };
}

Sdf::Distance Sdf::Box(glm::vec2 centre, glm::vec2 halfSize, float rounding) {
    return [=](glm::vec2 p) {
        // The box is shrunk by the rounding and the final subtraction grows it back, which rounds
        // the corners without changing the size. With half size (10, 5), rounding 2 and a point 13
        // to the right, q is (5, -3) and the result 5 - 2 = 3. The rounding should not exceed the
        // smaller half size.
        const glm::vec2 q = glm::abs(p - centre) - (halfSize - glm::vec2(rounding));
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - rounding;
    };
}

Sdf::Distance Sdf::Segment(glm::vec2 a, glm::vec2 b, float radius) {
    return [=](glm::vec2 p) { return SegmentDistance(p, a, b) - radius; };
}

Sdf::Distance Sdf::Polygon(std::vector<glm::vec2> points) {
    return [points = std::move(points)](glm::vec2 p) {
        // Fewer than three points enclose nothing, so every point counts as far outside. The check
        // also precedes the use of the last index below.
        if (points.size() < 3) return 1e6f;
        float nearest = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const glm::vec2 a = points[j], b = points[i];
            nearest = std::min(nearest, SegmentDistance(p, a, b));
            // Even-odd rule: each edge crossed by a ray towards +x flips the state. The strict
            // comparisons count a vertex shared by two edges consistently, and skip horizontal
            // edges, whose division would be by zero.
            if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
}

std::vector<glm::vec2> Sdf::StarPoints(glm::vec2 centre, int points, float outer, float inner, float rotation) {
    std::vector<glm::vec2> outline;
    for (int i = 0; i < points * 2; ++i) {
        // Outline points are half a star step apart: a five-pointed star has ten of them, 36
        // degrees apart, with the outer radius at even indices.
        const float a = rotation + kPi * float(i) / float(points);
        const float r = i % 2 == 0 ? outer : inner;
        outline.push_back(centre + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return outline;
}

Sdf::Distance Sdf::RegularPolygon(glm::vec2 centre, int sides, float radius, float rotation) {
    std::vector<glm::vec2> outline;
    for (int i = 0; i < sides; ++i) {
        const float a = rotation + 2.0f * kPi * float(i) / float(sides);
        // The radius reaches the corners, not the middles of the sides, and the first corner lies
        // at the rotation angle.
        outline.push_back(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
    return Polygon(std::move(outline));
}

Sdf::Distance Sdf::Star(glm::vec2 centre, int points, float outer, float inner, float rotation) {
    return Polygon(StarPoints(centre, points, outer, inner, rotation));
}

Sdf::Distance Sdf::Arc(glm::vec2 centre, float radius, float width, float fromAngle, float toAngle) {
    // The band runs from fromAngle towards increasing angles, wrapping if needed: from 3π/2 to π/2
    // spans π. Equal angles span 0, which leaves a single round dot.
    const float span = Unwrap(toAngle, fromAngle) - fromAngle;
    const glm::vec2 start = centre + radius * glm::vec2(std::cos(fromAngle), std::sin(fromAngle));
    const glm::vec2 end = centre + radius * glm::vec2(std::cos(toAngle), std::sin(toAngle));
    const float half = width * 0.5f;
    return [=](glm::vec2 p) {
        const glm::vec2 d = p - centre;
        const float angle = Unwrap(std::atan2(d.y, d.x), fromAngle);
        // Within the span the distance is to the circle itself; elsewhere it is to the nearer end
        // point, which produces the round ends.
        if (angle - fromAngle <= span) return std::abs(glm::length(d) - radius) - half;
        return std::min(glm::length(p - start), glm::length(p - end)) - half;
    };
}

Sdf::Distance Sdf::HalfPlane(glm::vec2 point, glm::vec2 normal) {
    // Unit length keeps the result in pixels, so softness and Grow act as they do on other shapes.
    // The normal must not be zero, since it has no direction to normalise.
    const glm::vec2 n = glm::normalize(normal);
    return [=](glm::vec2 p) { return glm::dot(p - point, n); };
}

Sdf::Distance Sdf::Union(Distance a, Distance b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::min(a(p), b(p)); };
}

Sdf::Distance Sdf::Intersect(Distance a, Distance b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::max(a(p), b(p)); };
}

Sdf::Distance Sdf::Subtract(Distance a, Distance b) {
    // Negating b swaps its inside and outside, so this is the intersection of a with everything
    // outside b.
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::max(a(p), -b(p)); };
}

Sdf::Distance Sdf::Grow(Distance a, float pixels) {
    return [a = std::move(a), pixels](glm::vec2 p) { return a(p) - pixels; };
}

Sdf::Distance Sdf::Move(Distance a, glm::vec2 offset) {
    // The sample point moves back by the offset, which shifts the shape forward: after a move by
    // (5, 0), the point (5, 0) reads what (0, 0) held.
    return [a = std::move(a), offset](glm::vec2 p) { return a(p - offset); };
}
