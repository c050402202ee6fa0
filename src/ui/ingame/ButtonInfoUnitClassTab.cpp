#include "ui/ingame/ButtonInfoUnitClassTab.h"

#include "platform/ui/Button.h"

void ButtonInfoUnitClassTab::SetInteractable(bool value) {
    if (button) button->interactable = value;
}
