/*
 * Turns campaign progress into tab locks and shows or refreshes the list inside a container; null
 * tabs and containers are skipped.
 */
#include "ui/outgame/screens/CampaignTabs.h"

#include "platform/GameObject.h"
#include "ui/outgame/screens/ButtonInfoCampaignTypeTab.h"
#include "ui/outgame/screens/ListCampaign.h"

void CampaignTabs::ApplyLocks(const Tabs& tabs, int hordeUnlockProgress) {
    auto lockWhile = [](ButtonInfoCampaignTypeTab* tab, bool locked) {
        if (!tab) return;
        if (locked)
            tab->SetLockButton();
        else
            tab->SetDefaultButton();
    };
    // Progress is a 0-based index, so 1 keeps this tab locked and 2 opens it. Without a backend
    // client it is -1, which locks it too.
    lockWhile(tabs[1], ListCampaign::Progress(CampaignType::TUTORIAL) < kAllianceUnlockTutorialProgress);
    lockWhile(tabs[2], ListCampaign::Progress(CampaignType::ALLIANCE) < hordeUnlockProgress);
}

ListCampaign* CampaignTabs::ListOf(GameObject* container) {
    return container ? container->GetComponentInChildren<ListCampaign>() : nullptr;
}

void CampaignTabs::RefreshList(GameObject* container) {
    if (ListCampaign* list = ListOf(container)) list->RefreshCampaignList();
}

// Hiding the container shown before is left to the caller.
GameObject* CampaignTabs::ShowAndRefresh(GameObject* container) {
    if (!container) return nullptr;
    container->SetActive(true);
    RefreshList(container);
    return container;
}
