#pragma once
#include <memory>
#include <string>

class GameObject;
class World;

// Authored data that can be turned into an object tree (a unit, a projectile, an effect).
class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;
    virtual const std::string& Name() const = 0;
    // Builds a new active object tree under parent (or at the root of the current scene).
    virtual GameObject* Instantiate(World& world, GameObject* parent = nullptr) const = 0;
};

using ObjectTemplatePtr = std::shared_ptr<const ObjectTemplate>;
