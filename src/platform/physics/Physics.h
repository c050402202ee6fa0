#pragma once
#include <glm/glm.hpp>
#include <limits>
#include <optional>
#include <vector>

class BoxCollider;
class GameObject;
class World;

// A half line: origin and unit direction, world space.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    glm::vec3 point{0.0f};   // where the ray enters the box
    glm::vec3 normal{0.0f};  // unit outward normal of the face entered
    float distance = 0.0f;   // world units from the ray's origin
    GameObject* gameObject() const;
};

// Raycasts against the box colliders of active objects. A box that contains the ray's origin is
// not hit. Layer masks have bit n set for layer n.
class Physics {
public:
    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit within maxDistance on the given layers; equal distances go to the collider
    // that woke first. A zero direction hits nothing.
    static std::optional<RaycastHit> Raycast(const World& world, glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                                             int layerMask = kAllLayers);
    static std::optional<RaycastHit> Raycast(const World& world, const Ray& ray, float maxDistance = kInfinity, int layerMask = kAllLayers);
    // In the current world.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = kAllLayers);
    static std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                                             int layerMask = kAllLayers);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const World& world, const Ray& ray, float maxDistance = kInfinity,
                                              int layerMask = kAllLayers);

    // The ray against one collider, ignoring layers and activity.
    static std::optional<RaycastHit> Intersect(const BoxCollider& box, const Ray& ray, float maxDistance);
};
