/*
 * The lock picture's own active flag is the locked state, so Lock shows it before SetInteractable,
 * which then keeps the selection mark hidden.
 */
#include "ui/ingame/ButtonInfoCampSelect.h"

#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "ui/SelectionMark.h"

void ButtonInfoCampSelect::Lock() {
    if (lockImage) lockImage->SetActive(true);
    SetInteractable(false);
}

void ButtonInfoCampSelect::SetInteractable(bool value) {
    if (button) button->interactable = value;
    if (selectionMark) selectionMark->Show(!value && !IsLocked());
}

bool ButtonInfoCampSelect::IsLocked() const { return lockImage && lockImage->activeSelf(); }
