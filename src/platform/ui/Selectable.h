#pragma once
#include "platform/Component.h"

// A widget the player can operate. It takes input only while interactable, active, enabled, on a
// showing canvas and under no non-interactable CanvasGroup.
class Selectable : public Component {
public:
    bool interactable = true;

    Selectable() { receivesUpdates_ = false; }  // widget state only: no per-frame work

    bool IsInteractable() const;
};
