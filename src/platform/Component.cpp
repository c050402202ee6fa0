#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/World.h"

Transform& Component::transform() const { return gameObject_->transform; }
World& Component::world() const { return gameObject_->world(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!gameObject_->activeInHierarchy()) return;
    // Like a deactivated object would not, a disabled component keeps its coroutines running.
    if (value)
        OnEnable();
    else
        OnDisable();
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

uint64_t Component::StartCoroutine(Coroutine coroutine) {
    if (!gameObject_->activeInHierarchy()) return 0;
    return world().Coroutines().Start(this, std::move(coroutine));
}

void Component::StopCoroutine(uint64_t id) { world().Coroutines().Stop(id); }
void Component::StopAllCoroutines() { world().Coroutines().StopAllOf(this); }
