#pragma once
#include "platform/Component.h"

// Fades and locks a whole subtree of widgets: the drawn alpha of a widget is the product of the
// alphas of the groups above it, and it takes input only when every group above is interactable.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    CanvasGroup() { receivesUpdates_ = false; }

    static float AlphaInHierarchy(const GameObject* object);
    static bool InteractableInHierarchy(const GameObject* object);
};
