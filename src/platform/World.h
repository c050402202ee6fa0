#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/CoroutineScheduler.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/MainThreadQueue.h"
#include "platform/Scene.h"

// The running game: objects, scenes, the frame loop, time, coroutines and the main-thread queue.
// One world is current at a time; the headless back-end steps it with a fixed time step.
class World {
public:
    using SceneBuilder = std::function<void(World&, Scene&)>;

    explicit World(float fixedStep = 1.0f / 60.0f);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* CurrentOrNull();
    static World& Current();

    // ---- frame loop and time (seconds)
    void Step();                                                         // one frame of FixedStep
    void Step(float dt);                                                 // one frame of dt real seconds
    void RunFor(float seconds);                                          // frames until that much game time passed
    bool RunUntil(const std::function<bool()>& done, float maxSeconds);  // true when done() held
    float DeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double Time() const { return time_; }
    double RealTime() const { return realTime_; }
    uint64_t FrameCount() const { return frameCount_; }
    float timeScale = 1.0f;
    float fixedStep;

    // ---- objects
    // New object in the scene being built, else the parent's scene, else the active scene.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    void Destroy(GameObject* object);           // at the end of the frame
    void DestroyImmediate(GameObject* object);  // now (memory is released at the end of the frame)
    void DontDestroyOnLoad(GameObject* object);
    // Live objects in creation order (null slots are skipped by the finders).
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    GameObject* Find(const std::string& name) const;  // active objects only
    GameObject* FindIncludingInactive(const std::string& name) const;

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (!o || o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const auto& o : objects_) {
            if (!o || o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (const auto& c : o->components())
                if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
        return found;
    }
    // The single live instance of a manager class (exactly that class, active or not), found on
    // first use and cached until destroyed. Cheap also when there is none.
    template <typename T>
    T* Instance() {
        auto it = instances_.find(std::type_index(typeid(T)));
        if (it != instances_.end()) return static_cast<T*>(it->second);
        auto live = byType_.find(std::type_index(typeid(T)));
        if (live == byType_.end()) return nullptr;
        for (Component* c : live->second.components)
            if (c && !c->gameObject()->destroyed()) {
                instances_[std::type_index(typeid(T))] = c;
                return static_cast<T*>(c);
            }
        return nullptr;
    }

    // ---- scenes
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return sceneBuilders_.count(name) > 0; }
    // Completes on the next frame. Single unloads every scene but the persistent one.
    std::shared_ptr<SceneLoadOperation> LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void UnloadScene(const std::string& name);
    Scene* GetScene(const std::string& name) const;
    Scene* ActiveScene() const { return activeScene_; }
    std::vector<std::function<void(Scene&)>> sceneLoaded;  // listeners, called after a scene is built

    // ---- services of the loop
    CoroutineScheduler& Coroutines() { return coroutines_; }
    MainThreadQueue& MainThread() { return mainThread_; }
    Input& GetInput() { return input_; }
    glm::vec2 screenSize{1280.0f, 720.0f};
    // Something draws the frames (the desktop back-end): animations then pose their parts.
    bool drawsFrames = false;
    // The application goes to the background (true) or returns from it (false). Raised by the
    // back-end that owns the window (or by tests); listeners run on the main thread.
    Event<bool> applicationPause;

private:
    friend class GameObject;
    friend class Component;

    // A component in one of the frame loop's lists, with the flags that decide whether the loop
    // calls it kept beside it: the loop reads the list straight through and touches a component
    // only to call it. A destroyed component leaves a hole (no component, no flags) that the end
    // of a frame closes once holes make up half the list, so a destruction costs the same however
    // many objects live.
    struct UpdateEntry {
        Component* component = nullptr;
        uint8_t flags = 0;
    };
    static constexpr uint8_t kStarted = 1;   // Start has run
    static constexpr uint8_t kEnabled = 2;   // the component is enabled
    static constexpr uint8_t kActive = 4;    // its object is active in the hierarchy and not destroyed
    static constexpr uint8_t kNoUpdate = 8;  // its class has no Update (a call reached the empty base)
    static constexpr uint8_t kRunnable = kStarted | kEnabled | kActive;
    struct UpdateList {
        std::vector<UpdateEntry> entries;
        size_t holes = 0;
    };
    // The live components of one exact class, in attach order (holes for destroyed ones).
    struct TypeList {
        std::vector<Component*> components;
        size_t holes = 0;
    };

    void DestroyNow(GameObject* object);
    void CompleteSceneLoads();
    void BuildScene(const std::string& name, LoadSceneMode mode);
    void Register(Component* c);         // a component attached to one of this world's objects
    void Unregister(Component* c);       // its object is being destroyed
    void SyncUpdateFlags(Component* c);  // after its started, enabled or active state changed
    static uint8_t UpdateFlagsOf(const Component& c);
    void CloseHoles();  // at the end of a frame: the lists that are at least half holes

    std::vector<std::unique_ptr<GameObject>> objects_;  // null: destroyed, until the holes are closed
    size_t objectHoles_ = 0;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<GameObject*> pendingDestroy_;
    UpdateList updates_;                 // components the frame loop calls, in attach order
    UpdateList lateUpdates_;             // of those, the ones that want LateUpdate
    std::vector<Component*> unstarted_;  // of those, the ones whose Start has not run yet
    bool unstartedDestroyed_ = false;    // one of those was destroyed this frame
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* buildingScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    std::map<std::string, SceneBuilder> sceneBuilders_;
    std::vector<std::shared_ptr<SceneLoadOperation>> pendingLoads_;
    std::map<std::type_index, Component*> instances_;
    std::map<std::type_index, TypeList> byType_;  // live components by exact class

    CoroutineScheduler coroutines_;
    MainThreadQueue mainThread_;
    Input input_;

    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double realTime_ = 0;
    uint64_t frameCount_ = 0;
    World* previousCurrent_ = nullptr;
};

// Frame time of the current world, for game code that reads it like a clock.
struct Time {
    static float deltaTime() { return World::Current().DeltaTime(); }
    static float unscaledDeltaTime() { return World::Current().UnscaledDeltaTime(); }
    static double time() { return World::Current().Time(); }
    static double realtimeSinceStartup() { return World::Current().RealTime(); }
    static uint64_t frameCount() { return World::Current().FrameCount(); }
};
