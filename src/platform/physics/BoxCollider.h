#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/Component.h"

class World;

// A box on its object, for raycasts: centre and full size in the object's local space (so the
// object's position, rotation and scale place and shape it), on the object's layer. Active
// objects with an enabled collider are hit.
class BoxCollider : public Component {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    BoxCollider() { receivesUpdates_ = false; }
    ~BoxCollider() override;
    void Awake() override;
    void OnDestroy() override;

    // Colliders of the world in the order they woke.
    static std::vector<BoxCollider*> AllIn(const World& world);

private:
    void Unregister();
    bool registered_ = false;
};
