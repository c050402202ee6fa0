/*
 * Keeps each object's cached active flag in step with its own switch and its ancestors', and turns
 * activation into component callbacks. SetActive refreshes the flags of the whole subtree first
 * and only then calls the components, so callbacks see the new state throughout. Attach links and
 * registers a component before waking it.
 */
#include "platform/GameObject.h"

#include "platform/World.h"

GameObject::GameObject(World* world, std::string n) : name(std::move(n)), world_(world) {}

GameObject::~GameObject() = default;

Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->transform.parent()) root = root->transform.parent()->gameObject();
    return root->scene_;
}

void GameObject::RefreshActiveInHierarchy() {
    GameObject* parent = parentObject();
    // Reads the parent's cached flag, so a parent must be updated before its children, as the
    // recursion below does.
    const bool active = activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (active != activeInHierarchy_) {
        activeInHierarchy_ = active;
        for (const auto& c : components_) world_->SyncUpdateFlags(c.get());
    }
    for (Transform* child : transform.children()) child->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // Taken before the switch changes. Under an inactive parent it is false before and after, so
    // no callbacks follow.
    bool wasActive = activeInHierarchy();
    activeSelf_ = value;
    RefreshActiveInHierarchy();
    PropagateActivation(wasActive);
}

void GameObject::PropagateActivation(bool wasActive) {
    bool nowActive = activeInHierarchy();
    if (wasActive == nowActive) return;
    // Children whose own flag is off stay inactive either way.
    std::vector<GameObject*> affected;
    // The objects are gathered before any callback runs, so a callback that changes the hierarchy
    // does not disturb this walk.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // The starting object is exempt: when it is being switched off its own flag is already
        // false, yet its components need OnDisable.
        if (!o->activeSelf_ && o != this) continue;
        affected.push_back(o);
        for (Transform* child : o->transform.children()) stack.push_back(child->gameObject());
    }
    for (GameObject* o : affected) {
        // Indexed because a callback that adds a component can reallocate the vector.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (nowActive) {
                if (!c->awoken_) {
                    // Set before the call, so Awake is not repeated if it triggers another
                    // activation.
                    c->awoken_ = true;
                    c->Awake();
                }
                if (c->enabled_) c->OnEnable();
            } else {
                if (c->ownsCoroutines_) world_->Coroutines().StopAllOf(c);
                if (c->enabled_) c->OnDisable();
            }
        }
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    c->world_ = world_;
    components_.push_back(std::move(component));
    world_->Register(c);
    if (activeInHierarchy()) {
        c->awoken_ = true;
        c->Awake();
        if (c->enabled_) c->OnEnable();
    }
}

void GameObject::OnParentChanged() { RefreshActiveInHierarchy(); }

GameObject* GameObject::FindChild(const std::string& childName) const {
    Transform* t = transform.Find(childName);
    return t ? t->gameObject() : nullptr;
}
