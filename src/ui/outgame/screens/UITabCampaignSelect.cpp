/*
 * Keeps one campaign list showing and remembers which, so that a refresh of the page can bring
 * back the last chosen tab. Both the refresh and the tab clicks store the list they show in
 * lastOpenCampaignList.
 */
#include "ui/outgame/screens/UITabCampaignSelect.h"

#include "platform/GameObject.h"
#include "ui/outgame/screens/ButtonInfoCampaignTypeTab.h"
#include "ui/outgame/screens/CampaignTabs.h"

void UITabCampaignSelect::AARefresh() {
    CampaignTabs::ApplyLocks(campaignTypeTapButton, kHordeUnlockHumanProgress);
    if (CampaignTabs::IsCampaign(lastSelectedCampaignType))
        lastOpenCampaignList = CampaignTabs::ShowAndRefresh(campaignParentList[size_t(lastSelectedCampaignType)]);
    CampaignTabs::RefreshList(lastOpenCampaignList);
    if (ButtonInfoCampaignTypeTab* tutorial = campaignTypeTapButton[0]) tutorial->SetDefaultButton();
}

void UITabCampaignSelect::SelectTab(CampaignType campaign) {
    const size_t k = size_t(campaign);
    // Comparing the list too matters at first: TUTORIAL is preselected while no list is open.
    if (lastSelectedCampaignType == campaign && lastOpenCampaignList == campaignParentList[k]) return;
    if (lastOpenCampaignList) lastOpenCampaignList->SetActive(false);
    lastSelectedCampaignType = campaign;
    lastOpenCampaignList = CampaignTabs::ShowAndRefresh(campaignParentList[k]);
}
