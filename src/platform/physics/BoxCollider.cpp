/*
 * Keeps a per-thread list of woken colliders, from which AllIn picks those of one world. Awake
 * adds a collider once; OnDestroy or the destructor removes it, whichever runs first, and
 * registered_ makes the second call do nothing.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace {
std::vector<BoxCollider*>& Registry() {
    // Per thread: a world and its objects live on the thread that made them.
    static thread_local std::vector<BoxCollider*> colliders;
    return colliders;
}
}  // namespace

BoxCollider::~BoxCollider() { Unregister(); }

void BoxCollider::Awake() {
    if (registered_) return;
    Registry().push_back(this);
    registered_ = true;
}

void BoxCollider::OnDestroy() { Unregister(); }

void BoxCollider::Unregister() {
    if (!registered_) return;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    registered_ = false;
}

// Disabled and inactive colliders are included, so callers must filter them.
std::vector<BoxCollider*> BoxCollider::AllIn(const World& world) {
    std::vector<BoxCollider*> found;
    for (BoxCollider* c : Registry())
        if (&c->world() == &world) found.push_back(c);
    return found;
}
