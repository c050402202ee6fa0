#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

class Scene;
class World;

// A named object in a scene with a transform, a layer and components. Owned by its World;
// destroyed objects are unlinked at once and freed at the end of the frame.
class GameObject {
public:
    GameObject(World* world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    int layer = 0;
    Transform transform{this};

    World& world() const { return *world_; }
    Scene* scene() const;
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_ && !destroyed_; }
    void SetActive(bool value);
    bool destroyed() const { return destroyed_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform.children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->transform.parent() ? o->transform.parent()->gameObject() : nullptr)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform.children()) child->gameObject()->GetComponentsInChildren<T>(out);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    GameObject* parentObject() const { return transform.parent() ? transform.parent()->gameObject() : nullptr; }
    GameObject* FindChild(const std::string& childName) const;

private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    void PropagateActivation(bool wasActive);

    World* world_;
    Scene* scene_ = nullptr;  // scene of a root object; children report their root's scene
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;   // own flag and every parent's, kept up to date on changes
    void RefreshActiveInHierarchy();  // recomputes the cached flag of this subtree
    bool destroyed_ = false;
    bool destroyPending_ = false;  // World::Destroy was called: destroyed at the end of the frame
    size_t slot_ = 0;              // index in the world's object list
    std::vector<std::unique_ptr<Component>> components_;
};

// The accessors every component calls each frame, inline.
inline Transform& Component::transform() const { return gameObject_->transform; }
inline bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }
