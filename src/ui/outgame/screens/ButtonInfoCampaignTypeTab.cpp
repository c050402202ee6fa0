/*
 * Switches a campaign type tab between locked, open and selected.
 */
#include "ui/outgame/screens/ButtonInfoCampaignTypeTab.h"

#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/SelectionMark.h"
#include "ui/outgame/screens/TabColoring.h"

void ButtonInfoCampaignTypeTab::SetLockButton() {
    if (lockButtonUi) lockButtonUi->SetActive(true);
    if (button) button->interactable = false;
    if (selectionMark) selectionMark->Show(false);
}

void ButtonInfoCampaignTypeTab::SetDefaultButton() {
    if (lockButtonUi) lockButtonUi->SetActive(false);
    if (button) button->interactable = true;
}

// The selected tab is the one that cannot be pressed: false shows the mark and true hides it. The
// lock overlay is left as it is, since only the two setters above change it.
void ButtonInfoCampaignTypeTab::SettingInteractable(bool value) {
    if (button) button->interactable = value;
    TabColoring::Apply(value, background, tapName, tapIcon, openColor, closeColor);
    if (selectionMark) {
        if (selectionMark->fill) selectionMark->fill->color = openColor;
        selectionMark->Show(!value);
    }
}
