/*
 * Turns a component's enabled switch into update-list changes and hook calls, and hands its
 * coroutines to the world's scheduler.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/World.h"

void Component::Update() { baseUpdateReached_ = true; }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    gameObject_->world().SyncUpdateFlags(this);
    if (!gameObject_->activeInHierarchy()) return;
    // Like a deactivated object would not, a disabled component keeps its coroutines running.
    if (value)
        OnEnable();
    else
        OnDisable();
}

uint64_t Component::StartCoroutine(Coroutine coroutine) {
    // On an inactive object the coroutine is destroyed unrun, and 0 is returned, which no started
    // coroutine has.
    if (!gameObject_->activeInHierarchy()) return 0;
    ownsCoroutines_ = true;
    return world().Coroutines().Start(this, std::move(coroutine));
}

void Component::StopCoroutine(uint64_t id) { world().Coroutines().Stop(id); }
