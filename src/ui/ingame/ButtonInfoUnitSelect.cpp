#include "ui/ingame/ButtonInfoUnitSelect.h"

#include "data/UnitDataManager.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void ButtonInfoUnitSelect::SettingText(Camp selectedCamp) {
    const int camp = int(selectedCamp);
    if (camp < 0 || camp > 2 || !unitClassName) return;
    if (UnitDataManager* units = world().Instance<UnitDataManager>()) unitClassName->text = units->GetUnitClassName(selectedCamp, unitClassId);
}

void ButtonInfoUnitSelect::SettingThumbnail() {
    if (unitThumbnail) unitThumbnail->sprite = kThumbnailFolder + unitClassId;
}

void ButtonInfoUnitSelect::TurnOnLockDisplay() {
    if (lockDisplay) lockDisplay->SetActive(true);
    if (unitThumbnail) unitThumbnail->color = kLockedThumbnail;
    SetInteractable(false);
}

void ButtonInfoUnitSelect::SetInteractable(bool value) {
    if (button) button->interactable = value;
}
