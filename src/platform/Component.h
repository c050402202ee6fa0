#pragma once
#include <cstdint>

#include "platform/Coroutine.h"

class GameObject;
class Transform;
class World;

// A behaviour attached to a GameObject. The hooks run on the main thread:
// Awake when its object first becomes active, Start before its first Update, Update and LateUpdate
// every frame while the object is active and the component enabled, OnDestroy when destroyed.
class Component {
public:
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Starts a coroutine owned by this component; its first step runs before this returns.
    // It ends with the component's object (destroyed or deactivated).
    uint64_t StartCoroutine(Coroutine coroutine);
    void StopCoroutine(uint64_t id);
    void StopAllCoroutines();

protected:
    // Components that never use Start, Update or LateUpdate (plain data such as a mesh part)
    // clear this in their constructor so the frame loop skips them.
    bool receivesUpdates_ = true;
    // LateUpdate is called only on components that set this in their constructor.
    bool receivesLateUpdate_ = false;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
};
