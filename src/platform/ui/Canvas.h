#pragma once
#include "platform/Component.h"

// A layer of the interface. The canvas is showing while the component is enabled; its object and
// the scripts on it stay active either way. Higher sortingOrder draws above lower.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    Canvas() { receivesUpdates_ = false; }

    bool IsShowing() const { return enabled(); }
    void Show() { SetEnabled(true); }
    void Hide() { SetEnabled(false); }

    // True when every canvas among the object and its parents is showing (no canvas: true).
    static bool IsShownInHierarchy(const GameObject* object);
};
