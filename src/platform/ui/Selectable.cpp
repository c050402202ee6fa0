/*
 * Combines the widget's own state with that of the canvases and groups above it.
 */
#include "platform/ui/Selectable.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && Canvas::IsShownInHierarchy(gameObject()) &&
           CanvasGroup::InteractableInHierarchy(gameObject());
}
