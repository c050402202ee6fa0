#include "platform/World.h"

#include <algorithm>
#include <cassert>

#include "platform/Log.h"

namespace {
thread_local World* currentWorld = nullptr;
}

World* World::CurrentOrNull() { return currentWorld; }

World& World::Current() {
    assert(currentWorld && "no world is running");
    return *currentWorld;
}

World::World(float step) : fixedStep(step) {
    previousCurrent_ = currentWorld;
    currentWorld = this;
    scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", true));
    persistentScene_ = scenes_.back().get();
    scenes_.push_back(std::make_unique<Scene>("Untitled"));
    activeScene_ = scenes_.back().get();
}

World::~World() {
    // Components see OnDestroy while every object still exists.
    for (auto& o : objects_)
        if (o && !o->destroyed_) {
            o->destroyed_ = true;
            for (auto& c : o->components_) c->OnDestroy();
        }
    behaviours_.clear();
    unstarted_.clear();
    lateBehaviours_.clear();
    byType_.clear();
    instances_.clear();
    objects_.clear();
    graveyard_.clear();
    if (currentWorld == this) currentWorld = previousCurrent_;
}

// ---------------------------------------------------------------- frame loop

void World::Step() { Step(fixedStep); }

void World::Step(float dt) {
    World* previous = currentWorld;
    currentWorld = this;
    ++frameCount_;
    unscaledDeltaTime_ = dt;
    deltaTime_ = dt * timeScale;
    realTime_ += dt;
    time_ += deltaTime_;

    mainThread_.Drain();
    CompleteSceneLoads();

    // Start, then Update, over the components that existed when the frame began.
    const size_t count = behaviours_.size();
    if (!unstarted_.empty()) {
        std::vector<Component*> starting;
        starting.swap(unstarted_);
        for (Component* c : starting) {
            if (c->gameObject_->destroyed_) continue;
            if (c->started_) continue;
            if (!c->enabled_ || !c->awoken_ || !c->gameObject_->activeInHierarchy()) {
                unstarted_.push_back(c);  // starts once it is active and enabled
                continue;
            }
            c->started_ = true;
            c->Start();
        }
    }
    for (size_t i = 0; i < count; ++i) {
        Component* c = behaviours_[i];
        if (c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy()) c->Update();
    }
    coroutines_.Tick(frameCount_, time_, realTime_);
    for (size_t i = 0; i < lateBehaviours_.size(); ++i) {
        Component* c = lateBehaviours_[i];
        if (c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy()) c->LateUpdate();
    }

    std::vector<GameObject*> doomed;
    doomed.swap(pendingDestroy_);
    for (GameObject* o : doomed)
        if (!o->destroyed_) DestroyNow(o);
    if (destroyedSinceCompaction_) {
        auto gone = [](Component* c) { return c->gameObject_->destroyed_; };
        behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), gone), behaviours_.end());
        lateBehaviours_.erase(std::remove_if(lateBehaviours_.begin(), lateBehaviours_.end(), gone), lateBehaviours_.end());
        unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), gone), unstarted_.end());
        objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
        destroyedSinceCompaction_ = false;
    }
    graveyard_.clear();
    input_.BeginFrame();
    currentWorld = previous ? previous : this;
}

void World::RunFor(float seconds) {
    // A tolerance far below one step keeps float steps that add up to the span from running an extra frame.
    double end = time_ + seconds;
    while (time_ < end - 1e-6) Step();
}

bool World::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    double end = time_ + maxSeconds;
    while (!done()) {
        if (time_ >= end) return false;
        Step();
    }
    return true;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(const std::string& name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(this, name);
    GameObject* raw = object.get();
    raw->slot_ = objects_.size();
    objects_.push_back(std::move(object));
    if (parent) {
        raw->transform.SetParent(&parent->transform, false);
    } else {
        raw->scene_ = buildingScene_ ? buildingScene_ : activeScene_;
    }
    return raw;
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), object) == pendingDestroy_.end())
        pendingDestroy_.push_back(object);
}

void World::DestroyImmediate(GameObject* object) {
    if (!object || object->destroyed_) return;
    DestroyNow(object);
}

void World::DestroyNow(GameObject* object) {
    // Children first, so that every component sees its parents still alive in OnDestroy.
    std::vector<Transform*> children = object->transform.children();
    for (Transform* child : children) DestroyNow(child->gameObject());
    object->destroyed_ = true;
    destroyedSinceCompaction_ = true;
    for (auto& c : object->components_) {
        coroutines_.StopAllOf(c.get());
        for (auto it = instances_.begin(); it != instances_.end();)
            it = it->second == c.get() ? instances_.erase(it) : std::next(it);
        auto& sameType = byType_[std::type_index(typeid(*c))];
        sameType.erase(std::remove(sameType.begin(), sameType.end(), c.get()), sameType.end());
        if (c->awoken_) c->OnDestroy();
    }
    if (object->transform.parent()) {
        auto& siblings = object->transform.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object->transform), siblings.end());
        object->transform.parent_ = nullptr;
    }
    if (object->slot_ < objects_.size() && objects_[object->slot_].get() == object) graveyard_.push_back(std::move(objects_[object->slot_]));
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->parentObject()) root = root->parentObject();
    root->scene_ = persistentScene_;
}

GameObject* World::Find(const std::string& name) const {
    for (const auto& o : objects_)
        if (o && !o->destroyed_ && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* World::FindIncludingInactive(const std::string& name) const {
    for (const auto& o : objects_)
        if (o && !o->destroyed_ && o->name == name) return o.get();
    return nullptr;
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, SceneBuilder builder) { sceneBuilders_[name] = std::move(builder); }

std::shared_ptr<SceneLoadOperation> World::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = name;
    op->mode = mode;
    pendingLoads_.push_back(op);
    return op;
}

void World::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    World* previous = currentWorld;
    currentWorld = this;
    BuildScene(name, mode);
    currentWorld = previous ? previous : this;
}

void World::CompleteSceneLoads() {
    std::vector<std::shared_ptr<SceneLoadOperation>> loads;
    loads.swap(pendingLoads_);
    for (auto& op : loads) {
        if (!sceneBuilders_.count(op->sceneName)) {
            Log::Error("World.LoadScene: no scene named " + op->sceneName);
            op->failed = true;
            op->isDone = true;
            continue;
        }
        BuildScene(op->sceneName, op->mode);
        op->isDone = true;
    }
}

void World::BuildScene(const std::string& name, LoadSceneMode mode) {
    auto builder = sceneBuilders_.find(name);
    if (builder == sceneBuilders_.end()) {
        Log::Error("World.LoadScene: no scene named " + name);
        return;
    }
    if (mode == LoadSceneMode::Single) {
        for (auto& s : scenes_)
            if (!s->isPersistent && s->isLoaded) UnloadScene(s->name);
    }
    scenes_.push_back(std::make_unique<Scene>(name));
    Scene* scene = scenes_.back().get();
    if (mode == LoadSceneMode::Single) activeScene_ = scene;
    Scene* previousBuilding = buildingScene_;
    buildingScene_ = scene;
    builder->second(*this, *scene);
    buildingScene_ = previousBuilding;
    for (auto& listener : sceneLoaded) listener(*scene);
}

void World::UnloadScene(const std::string& name) {
    Scene* scene = GetScene(name);
    if (!scene || scene->isPersistent) return;
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o && !o->destroyed_ && !o->parentObject() && o->scene_ == scene) DestroyNow(o);
    }
    scene->isLoaded = false;
    if (activeScene_ == scene) {
        activeScene_ = nullptr;
        for (auto& s : scenes_)
            if (s->isLoaded && !s->isPersistent) activeScene_ = s.get();
        if (!activeScene_) {
            scenes_.push_back(std::make_unique<Scene>("Untitled"));
            activeScene_ = scenes_.back().get();
        }
    }
}

Scene* World::GetScene(const std::string& name) const {
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
        if ((*it)->isLoaded && (*it)->name == name) return it->get();
    return nullptr;
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> loaded;
    for (auto& s : scenes_)
        if (s->isLoaded) loaded.push_back(s.get());
    return loaded;
}
