#include "ui/outgame/screens/ButtonInfoCampaignTypeTab.h"

#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "ui/outgame/screens/TabColoring.h"

void ButtonInfoCampaignTypeTab::SetLockButton() {
    if (lockButtonUi) lockButtonUi->SetActive(true);
    if (button) button->interactable = false;
}

void ButtonInfoCampaignTypeTab::SetDefaultButton() {
    if (lockButtonUi) lockButtonUi->SetActive(false);
    if (button) button->interactable = true;
}

void ButtonInfoCampaignTypeTab::SettingInteractable(bool value) {
    if (button) button->interactable = value;
    TabColoring::Apply(value, background, tapName, tapIcon, openColor, closeColor);
}
