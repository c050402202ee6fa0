/*
 * Passes a press to the listeners only while input is allowed.
 */
#include "platform/ui/Button.h"

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}
