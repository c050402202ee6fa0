/*
 * Steps a game world frame by frame, owns its objects and scenes, and keeps the lists of
 * components that the frame loop calls. A step runs queued main-thread work, scene loads, Start,
 * Update, coroutines, LateUpdate and the requested destructions, in that order. Destroying an
 * object leaves empty slots in the lists instead of shifting them, so the indices kept in objects
 * and components hold while a frame walks them. The end of the step closes the holes and frees the
 * destroyed objects, which wait in the graveyard until then.
 */
#include "platform/World.h"

#include <algorithm>
#include <cassert>

#include "platform/Log.h"

namespace {
// One per thread: code on another thread does not see the world that is current here.
thread_local World* currentWorld = nullptr;
}

World* World::CurrentOrNull() { return currentWorld; }

World& World::Current() {
    assert(currentWorld && "no world is running");
    return *currentWorld;
}

World::World(float step) : fixedStep(step) {
    // Kept so that worlds can nest: the destructor makes this one current again.
    previousCurrent_ = currentWorld;
    currentWorld = this;
    scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", true));
    persistentScene_ = scenes_.back().get();
    // An ordinary scene exists from the start, so objects created before any load have a scene to
    // belong to.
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
    // These lists hold plain pointers into the objects, so they are emptied before the objects go.
    updates_.entries.clear();
    unstarted_.clear();
    lateUpdates_.entries.clear();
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
    // Only game time is scaled: with timeScale 0.5 and dt 0.02, time_ gains 0.01 and realTime_
    // gains 0.02.
    deltaTime_ = dt * timeScale;
    realTime_ += dt;
    time_ += deltaTime_;

    // Both run before the entries are counted, so components they attach can start and update in
    // this same frame.
    mainThread_.Drain();
    CompleteSceneLoads();

    // Start, then Update, over the components that existed when the frame began.
    const size_t count = updates_.entries.size();
    if (!unstarted_.empty()) {
        std::vector<Component*> starting;
        // Swapped out because a Start may attach components, which go onto unstarted_ and wait for
        // the next frame.
        starting.swap(unstarted_);
        for (Component* c : starting) {
            if (c->gameObject_->destroyed_) continue;
            if (c->started_) continue;
            if (!c->enabled_ || !c->awoken_ || !c->gameObject_->activeInHierarchy()) {
                unstarted_.push_back(c);  // starts once it is active and enabled
                continue;
            }
            // Set and copied into the list before Start runs, so the Update pass below can take
            // the component in this frame.
            c->started_ = true;
            SyncUpdateFlags(c);
            c->Start();
        }
    }
    // The entries are read by index: an Update may attach components, which grows the list.
    // Entries whose component is fetched from memory ahead of its call: its first two lines, the
    // base's fields and the first of its own.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            const UpdateEntry& ahead = updates_.entries[i + kAhead];
            // A hole has no flags, so this test also passes over its null component.
            if ((ahead.flags & (kRunnable | kNoUpdate)) == kRunnable) {
                __builtin_prefetch(ahead.component);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead.component) + 64);
            }
        }
        // A copy, because an Update that attaches a component may reallocate the list and leave a
        // reference dangling.
        const UpdateEntry entry = updates_.entries[i];
        // Started, enabled and active make 1 + 2 + 4 = 7, the only value that runs. A disabled
        // component has 5, and one known to have no Update has 15.
        if ((entry.flags & (kRunnable | kNoUpdate)) != kRunnable) continue;
        // The slot is read again after the call: if the component destroyed itself, the slot is
        // now a hole and must not be flagged.
        entry.component->Update();
        // Destroyed components stay in memory until the end of the frame.
        if (entry.component->baseUpdateReached_ && updates_.entries[i].component == entry.component) updates_.entries[i].flags |= kNoUpdate;
    }
    coroutines_.Tick(frameCount_, time_, realTime_);
    // A component attached during this pass is reached too, but it has not started and so is
    // passed over.
    for (size_t i = 0; i < lateUpdates_.entries.size(); ++i) {
        const UpdateEntry entry = lateUpdates_.entries[i];
        if ((entry.flags & kRunnable) == kRunnable) entry.component->LateUpdate();
    }

    std::vector<GameObject*> doomed;
    // Objects passed to Destroy from an OnDestroy in this loop land in the emptied list and go at
    // the end of the next frame.
    doomed.swap(pendingDestroy_);
    for (GameObject* o : doomed) {
        o->destroyPending_ = false;
        // An earlier entry may have been its parent and destroyed it already; the graveyard still
        // holds the memory, so the flag can be read.
        if (!o->destroyed_) DestroyNow(o);
    }
    // Pointers to destroyed components must leave unstarted_ before the graveyard frees them. The
    // flag spares the scan in other frames.
    if (unstartedDestroyed_) {
        auto gone = [](Component* c) { return c->gameObject_->destroyed_; };
        unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), gone), unstarted_.end());
        unstartedDestroyed_ = false;
    }
    CloseHoles();
    graveyard_.clear();
    input_.BeginFrame();
    // With no world current before, this one stays current, so code between steps still finds it.
    currentWorld = previous ? previous : this;
}

// Counts game time, so timeScale must be above zero for the loop to end. With a step of 0.01f, 100
// steps add up to about 0.99999998; the tolerance stops there instead of running a 101st frame.
void World::RunFor(float seconds) {
    // A tolerance far below one step keeps float steps that add up to the span from running an extra frame.
    double end = time_ + seconds;
    while (time_ < end - 1e-6) Step();
}

bool World::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    double end = time_ + maxSeconds;
    while (!done()) {
        // Checked after done(), so a condition met by the last frame still counts. If done() holds
        // at the outset, no frame runs.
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
        // While a builder runs, its scene takes the new roots, even in an additive load where
        // another scene stays active.
        raw->scene_ = buildingScene_ ? buildingScene_ : activeScene_;
    }
    return raw;
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyed_ || object->destroyPending_) return;
    // Keeps the object in the list once, however often it is passed in during the frame.
    object->destroyPending_ = true;
    pendingDestroy_.push_back(object);
}

void World::DestroyImmediate(GameObject* object) {
    if (!object || object->destroyed_) return;
    DestroyNow(object);
}

void World::DestroyNow(GameObject* object) {
    // Children first, so that every component sees its parents still alive in OnDestroy.
    std::vector<Transform*> children = object->transform.children();
    // Walks a copy, since each child removes itself from this object's children_ as it is
    // destroyed.
    for (Transform* child : children) DestroyNow(child->gameObject());
    // Set before OnDestroy, so destroying this object again from there does nothing.
    object->destroyed_ = true;
    for (auto& c : object->components_) {
        if (c->ownsCoroutines_) coroutines_.StopAllOf(c.get());
        // Off the lists before OnDestroy, so Instance can no longer return it from there.
        Unregister(c.get());
        if (c->awoken_) c->OnDestroy();
    }
    if (object->transform.parent()) {
        auto& siblings = object->transform.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object->transform), siblings.end());
        object->transform.parent_ = nullptr;
    }
    // Ownership moves to the graveyard and a null stays behind, so the other objects keep their
    // slots.
    if (object->slot_ < objects_.size() && objects_[object->slot_].get() == object) {
        graveyard_.push_back(std::move(objects_[object->slot_]));
        ++objectHoles_;
    }
}

// ---------------------------------------------------------------- the frame loop's lists

uint8_t World::UpdateFlagsOf(const Component& c) {
    return uint8_t((c.started_ ? kStarted : 0) | (c.enabled_ ? kEnabled : 0) | (c.gameObject_->activeInHierarchy() ? kActive : 0) |
                   (c.baseUpdateReached_ ? kNoUpdate : 0));
}

void World::Register(Component* c) {
    // A component that takes no updates enters none of the loop's lists, so Step does not call its
    // Start either.
    if (c->receivesUpdates_) {
        c->updateSlot_ = int32_t(updates_.entries.size());
        updates_.entries.push_back({c, UpdateFlagsOf(*c)});
        unstarted_.push_back(c);
        if (c->receivesLateUpdate_) {
            c->lateSlot_ = int32_t(lateUpdates_.entries.size());
            lateUpdates_.entries.push_back({c, UpdateFlagsOf(*c)});
        }
    }
    // Keyed by the dynamic class, so the component must be fully constructed by now.
    TypeList& sameType = byType_[std::type_index(typeid(*c))];
    c->typeSlot_ = int32_t(sameType.components.size());
    sameType.components.push_back(c);
}

void World::SyncUpdateFlags(Component* c) {
    const uint8_t flags = UpdateFlagsOf(*c);
    if (c->updateSlot_ >= 0) updates_.entries[size_t(c->updateSlot_)].flags = flags;
    if (c->lateSlot_ >= 0) lateUpdates_.entries[size_t(c->lateSlot_)].flags = flags;
}

void World::Unregister(Component* c) {
    const std::type_index type(typeid(*c));
    // Dropped only if this component is the cached one; the next Instance call then looks for
    // another live one.
    if (auto cached = instances_.find(type); cached != instances_.end() && cached->second == c) instances_.erase(cached);
    TypeList& sameType = byType_[type];
    if (c->typeSlot_ >= 0) {
        sameType.components[size_t(c->typeSlot_)] = nullptr;
        c->typeSlot_ = -1;
        // Closed at once: no frame loop walks these lists.
        if (++sameType.holes * 2 >= sameType.components.size()) {
            // Live entries move down in order and learn their new slots. With four components, the
            // second destruction gets here (2 * 2 >= 4) and leaves two.
            size_t kept = 0;
            for (Component* live : sameType.components)
                if (live) {
                    live->typeSlot_ = int32_t(kept);
                    sameType.components[kept++] = live;
                }
            sameType.components.resize(kept);
            sameType.holes = 0;
        }
    }
    if (c->updateSlot_ >= 0) {
        updates_.entries[size_t(c->updateSlot_)] = {};
        ++updates_.holes;
        c->updateSlot_ = -1;
    }
    if (c->lateSlot_ >= 0) {
        lateUpdates_.entries[size_t(c->lateSlot_)] = {};
        ++lateUpdates_.holes;
        c->lateSlot_ = -1;
    }
    // unstarted_ is not searched here; Step sweeps it once at the end of the frame.
    if (c->receivesUpdates_ && !c->started_) unstartedDestroyed_ = true;
}

void World::CloseHoles() {
    // `slot` is the component field holding its index in the given list, so the same code serves
    // both lists.
    auto close = [](UpdateList& list, int32_t Component::*slot) {
        // Ten entries with four holes stay as they are (8 < 10); a fifth hole closes them all.
        if (list.holes == 0 || list.holes * 2 < list.entries.size()) return;
        size_t kept = 0;
        for (const UpdateEntry& e : list.entries)
            if (e.component) {
                e.component->*slot = int32_t(kept);
                list.entries[kept++] = e;
            }
        list.entries.resize(kept);
        list.holes = 0;
    };
    close(updates_, &Component::updateSlot_);
    close(lateUpdates_, &Component::lateSlot_);
    if (objectHoles_ > 0 && objectHoles_ * 2 >= objects_.size()) {
        objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
        // DestroyNow finds an object's owning pointer by slot_, so it must follow the move.
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
        objectHoles_ = 0;
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->parentObject()) root = root->parentObject();
    // Marking the root is enough: UnloadScene tests roots only, and children go or stay with
    // theirs.
    root->scene_ = persistentScene_;
}

GameObject* World::Find(const std::string& name) const {
    // Names need not be unique; the earliest created match wins.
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
    // A load requested by a builder or listener goes into the emptied list and completes on the
    // next frame.
    loads.swap(pendingLoads_);
    for (auto& op : loads) {
        if (!sceneBuilders_.count(op->sceneName)) {
            Log::Error("World.LoadScene: no scene named " + op->sceneName);
            // A failed load is also marked done, so a caller waiting on isDone does not wait
            // forever.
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
    // Saved because a builder may call LoadSceneNow; the outer builder then goes on filling its
    // own scene.
    Scene* previousBuilding = buildingScene_;
    buildingScene_ = scene;
    builder->second(*this, *scene);
    buildingScene_ = previousBuilding;
    for (auto& listener : sceneLoaded) listener(*scene);
}

void World::UnloadScene(const std::string& name) {
    Scene* scene = GetScene(name);
    if (!scene || scene->isPersistent) return;
    // Walked by index, since an OnDestroy may create objects and grow the list.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o && !o->destroyed_ && !o->parentObject() && o->scene_ == scene) DestroyNow(o);
    }
    // The Scene itself stays in scenes_, so pointers to it remain valid.
    scene->isLoaded = false;
    if (activeScene_ == scene) {
        activeScene_ = nullptr;
        // No break: the most recently added scene that is still loaded becomes active.
        for (auto& s : scenes_)
            if (s->isLoaded && !s->isPersistent) activeScene_ = s.get();
        if (!activeScene_) {
            scenes_.push_back(std::make_unique<Scene>("Untitled"));
            activeScene_ = scenes_.back().get();
        }
    }
}

Scene* World::GetScene(const std::string& name) const {
    // Newest first, so of two loaded scenes with one name the later is found.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
        if ((*it)->isLoaded && (*it)->name == name) return it->get();
    return nullptr;
}
