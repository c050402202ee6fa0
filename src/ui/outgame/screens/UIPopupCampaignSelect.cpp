/*
 * Shows one campaign list at a time and keeps the pressed tab, the remembered campaign and the
 * visible list in step. Opening applies the locks, restores the remembered campaign and refreshes
 * its list; a tab press goes through SelectTab, which hides the old list before showing the new
 * one.
 */
#include "ui/outgame/screens/UIPopupCampaignSelect.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "ui/outgame/screens/ButtonInfoCampaignTypeTab.h"
#include "ui/outgame/screens/CampaignTabs.h"

void UIPopupCampaignSelect::Open() {
    UIPopup::Open();
    CampaignTabs::ApplyLocks(campaignTypeTapButton, kHordeUnlockHumanProgress);
    ShowLastSelected();
    CampaignTabs::RefreshList(lastOpenCampaignList);
    if (ButtonInfoCampaignTypeTab* tutorial = campaignTypeTapButton[0]) tutorial->SetDefaultButton();
    ScrollContainersToTop();
}

void UIPopupCampaignSelect::ShowLastSelected() {
    // The check comes before the cast because the value indexes both three-element arrays.
    if (!CampaignTabs::IsCampaign(lastSelectedCampaignType)) return;
    const size_t k = size_t(lastSelectedCampaignType);
    if (ButtonInfoCampaignTypeTab* tab = campaignTypeTapButton[k]) {
        tab->SettingInteractable(false);
        lastSelectedCampaignTypeTabButton = tab;  // so that the next tab press gives it its colours back
    }
    lastOpenCampaignList = CampaignTabs::ShowAndRefresh(campaignParentList[k]);
}

void UIPopupCampaignSelect::ScrollContainersToTop() {
    for (GameObject* container : campaignParentList)
        if (auto* rect = container ? container->GetComponent<RectTransform>() : nullptr) rect->anchoredPosition.y = 0.0f;
}

void UIPopupCampaignSelect::SelectTab(CampaignType campaign) {
    const size_t k = size_t(campaign);
    // The old tab is released before the new one is disabled, so pressing the same tab again still
    // leaves it disabled.
    if (lastSelectedCampaignTypeTabButton) lastSelectedCampaignTypeTabButton->SettingInteractable(true);
    if (ButtonInfoCampaignTypeTab* tab = campaignTypeTapButton[k]) tab->SettingInteractable(false);
    lastSelectedCampaignTypeTabButton = campaignTypeTapButton[k];
    // Both conditions are needed: the remembered campaign starts as TUTORIAL while no list is open
    // yet, and that first selection must still show its list.
    if (lastSelectedCampaignType == campaign && lastOpenCampaignList == campaignParentList[k]) return;
    if (lastOpenCampaignList) lastOpenCampaignList->SetActive(false);
    lastSelectedCampaignType = campaign;
    lastOpenCampaignList = CampaignTabs::ShowAndRefresh(campaignParentList[k]);
    if (scrollRect && lastOpenCampaignList) scrollRect->content = lastOpenCampaignList;
}
