/*
 * A tab out of use is the chosen one, so its mark shows.
 */
#include "ui/ingame/ButtonInfoUnitClassTab.h"

#include "platform/ui/Button.h"
#include "ui/SelectionMark.h"

void ButtonInfoUnitClassTab::SetInteractable(bool value) {
    if (button) button->interactable = value;
    if (selectionMark) selectionMark->Show(!value);
}
