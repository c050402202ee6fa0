/*
 * Casts rays against the box colliders of a world. The Raycast overloads all lead to RaycastAll,
 * which normalises the direction, filters colliders by state and layer, tests each with Intersect
 * and sorts the hits by distance. The overloads without a world use World::Current().
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

namespace {

bool OnLayers(const BoxCollider& c, int layerMask) {
    int layer = c.gameObject()->layer;
    // Mask 5 (binary 101) accepts layers 0 and 2, and -1 accepts all 32. The range test comes
    // first because shifting by a negative count or by 32 is undefined.
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(layerMask) >> layer & 1u);
}

}  // namespace

std::optional<RaycastHit> Physics::Intersect(const BoxCollider& box, const Ray& ray, float maxDistance) {
    // In the box's local space the box is axis-aligned; an affine map keeps the ray parameter, so
    // the parameter found there is the world distance along the (unit) world direction.
    const glm::mat4 toWorld = box.transform().localToWorld();
    // A box flattened by a zero scale has no inverse matrix, so it counts as missed.
    if (std::fabs(glm::determinant(glm::mat3(toWorld))) < 1e-12f) return std::nullopt;
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    // A negative size gives the same box as a positive one, which keeps lo at or below hi.
    const glm::vec3 half = glm::abs(box.size) * 0.5f;
    const glm::vec3 lo = box.center - half, hi = box.center + half;

    // Narrows the span in which the ray is inside all three pairs of faces. From (0,0,-5) along
    // +z, a unit box at the origin is entered at 4.5 and left at 5.5.
    float tEnter = -Physics::kInfinity, tExit = Physics::kInfinity;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these faces would divide by almost zero. It misses if it starts
        // outside them; otherwise this axis sets no limit.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return std::nullopt;
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis];
        float t2 = (hi[axis] - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = axis;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return std::nullopt;
    }
    // A negative entry means the box lies behind or the origin is inside it; neither is a hit. A
    // hit at exactly maxDistance counts.
    if (enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return std::nullopt;

    glm::vec3 localNormal(0.0f);
    // The entered face looks against the ray: travelling along +z gives the normal (0,0,-1).
    localNormal[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
    RaycastHit hit;
    hit.collider = const_cast<BoxCollider*>(&box);
    hit.distance = tEnter;
    hit.point = ray.GetPoint(tEnter);
    // Normals need the inverse transpose of toWorld, or uneven scaling would tilt them off the
    // face.
    hit.normal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * localNormal);
    return hit;
}

std::vector<RaycastHit> Physics::RaycastAll(const World& world, const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    float len = glm::length(ray.direction);
    // Written as a negated test so that NaN is rejected along with zero length.
    if (!(len > 0) || !std::isfinite(len)) return hits;
    // Intersect reports distances in units of the direction's length, so (0,0,2) must become
    // (0,0,1) first.
    const Ray unit{ray.origin, ray.direction / len};
    for (BoxCollider* c : BoxCollider::AllIn(world)) {
        if (!c->isActiveAndEnabled() || !OnLayers(*c, layerMask)) continue;
        if (auto hit = Intersect(*c, unit, maxDistance)) hits.push_back(*hit);
    }
    // A stable sort keeps colliders hit at equal distance in waking order, so Raycast's choice
    // between them is repeatable.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RaycastHit> Physics::Raycast(const World& world, const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits = RaycastAll(world, ray, maxDistance, layerMask);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::optional<RaycastHit> Physics::Raycast(const World& world, glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask) {
    return Raycast(world, Ray{origin, direction}, maxDistance, layerMask);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    return Raycast(World::Current(), ray, maxDistance, layerMask);
}

std::optional<RaycastHit> Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask) {
    return Raycast(World::Current(), Ray{origin, direction}, maxDistance, layerMask);
}
