/*
 * Both queries climb from the object to its root, the object's own group included, and skip
 * disabled groups. Nested alphas multiply: 0.5 under 0.5 draws at 0.25.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/GameObject.h"

float CanvasGroup::AlphaInHierarchy(const GameObject* object) {
    float alpha = 1.0f;
    for (const GameObject* o = object; o; o = o->parentObject())
        if (auto* group = o->GetComponent<CanvasGroup>(); group && group->enabled()) alpha *= group->alpha;
    return alpha;
}

bool CanvasGroup::InteractableInHierarchy(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parentObject())
        if (auto* group = o->GetComponent<CanvasGroup>(); group && group->enabled() && !group->interactable) return false;
    return true;
}
