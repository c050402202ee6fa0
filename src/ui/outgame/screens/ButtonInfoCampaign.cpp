/*
 * Keeps a battle button's number and look, with the three state setters all going through Show.
 */
#include "ui/outgame/screens/ButtonInfoCampaign.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

void ButtonInfoCampaign::SetNumber(int32_t value) {
    number_ = value;
    if (defaultButtonNumber) defaultButtonNumber->text = std::to_string(value);
}

void ButtonInfoCampaign::SetClearButton() { Show(true, false); }
void ButtonInfoCampaign::SetDefaultButton() { Show(false, false); }
void ButtonInfoCampaign::SetLockButton() { Show(false, true); }

// Sets both overlays and the pressable state each time, so a reused button keeps nothing of its
// earlier state.
void ButtonInfoCampaign::Show(bool cleared, bool locked) {
    if (clearDecoration) clearDecoration->SetActive(cleared);
    if (lockDecoration) lockDecoration->SetActive(locked);
    if (defaultButton) defaultButton->interactable = !locked;
}
