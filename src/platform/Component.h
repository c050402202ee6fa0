#pragma once
#include <cstdint>

#include "platform/Coroutine.h"

class GameObject;
class Transform;
class World;

// A behaviour attached to a GameObject. The hooks run on the main thread:
// Awake when its object first becomes active, Start before its first Update, Update and LateUpdate
// every frame while the object is active and the component enabled, OnDestroy when destroyed.
// An override of Update never calls Component::Update: the frame loop takes a call that reaches
// the empty base as the sign that the class has no Update and calls it no more.
class Component {
public:
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update();  // the empty base: see the class comment
    virtual void LateUpdate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject* gameObject() const { return gameObject_; }
    inline Transform& transform() const;      // defined in GameObject.h, which this header includes
    World& world() const { return *world_; }  // the world of its object, which never changes

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    inline bool isActiveAndEnabled() const;

    // Starts a coroutine owned by this component; its first step runs before this returns.
    // It ends with the component's object (destroyed or deactivated).
    uint64_t StartCoroutine(Coroutine coroutine);
    void StopCoroutine(uint64_t id);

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
    World* world_ = nullptr;  // its object's world, kept here so that the frame's calls read it inline
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool baseUpdateReached_ = false;  // Update reached Component::Update: the class has none
    bool ownsCoroutines_ = false;     // started a coroutine at some time
    // Places in the world's lists (-1: in none): the update list, the late-update list and the
    // list of live components of its exact class.
    int32_t updateSlot_ = -1;
    int32_t lateSlot_ = -1;
    int32_t typeSlot_ = -1;
};

#include "platform/GameObject.h"
