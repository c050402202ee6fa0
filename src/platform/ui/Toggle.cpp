/*
 * Player presses go through SetIsOn, so they notify as code changes do.
 */
#include "platform/ui/Toggle.h"

void Toggle::SetIsOn(bool value) {
    if (isOn_ == value) return;
    isOn_ = value;
    onValueChanged.Invoke(value);
}

bool Toggle::Click() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn_);
    return true;
}
