/*
 * Creates a campaign's battle buttons at the first refresh and re-marks them from the backend's
 * progress at each refresh. A press goes the other way: the chosen battle is written to the
 * campaign data and the inter-scene data, and then the startIngame hook is called.
 */
#include "ui/outgame/screens/ListCampaign.h"

#include <string>

#include "backend/ServerNetworkManager.h"
#include "data/CampaignDataManager.h"
#include "match/InterSceneDataManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "ui/UIGridLayout.h"
#include "ui/outgame/screens/ButtonInfoCampaign.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"

// Without campaign data the count is 0 and the list stays empty.
int32_t ListCampaign::BattleCount(CampaignType campaign) {
    CampaignDataManager* campaigns = CampaignDataManager::Instance();
    if (!campaigns) return 0;
    switch (campaign) {
        case CampaignType::ALLIANCE: return campaigns->HumanCampaignCount();
        case CampaignType::HORDE: return campaigns->MonsterCampaignCount();
        default: return campaigns->TutorialCampaignCount();
    }
}

int ListCampaign::Progress(CampaignType campaign) {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    if (!server) return -1;
    switch (campaign) {
        case CampaignType::HORDE: return server->monsterCampaignProgress();
        case CampaignType::ALLIANCE: return server->humanCampaignProgress();
        case CampaignType::TUTORIAL: return server->tutorialCampaignProgress();
    }
    return 0;
}

void ListCampaign::Build() {
    // Set before the template check, so a missing template is logged once and later refreshes just
    // find an empty list instead of trying again.
    initialised_ = true;
    if (!campaignButtonTemplate) {
        Log::Error("ListCampaign.Build: the list has no button template");
        return;
    }
    const int32_t count = BattleCount(campaignType);
    for (int32_t n = 1; n <= count; ++n) {
        GameObject* object = campaignButtonTemplate->Instantiate(world(), gameObject());
        auto* button = object ? object->GetComponent<ButtonInfoCampaign>() : nullptr;
        if (!button) continue;
        button->SetNumber(n);
        // n is captured by value, so each button keeps its own number after the loop has moved on.
        if (button->defaultButton) button->defaultButton->onClick.Subscribe([this, n] { OnCampaignButtonClick(n); });
        campaignButtonList.push_back(button);
    }
    // Runs after the loop so that the grid places all the new buttons at once.
    if (auto* grid = gameObject()->GetComponent<UIGridLayout>()) grid->Arrange();
}

void ListCampaign::RefreshCampaignList() {
    if (!initialised_) Build();
    // With p = 1, positions 0 and 1 are cleared, 2 is playable and the rest locked. With p = -1
    // position 0 equals p + 1, so the first battle is playable even without a backend client.
    const int p = Progress(campaignType);
    for (size_t i = 0; i < campaignButtonList.size(); ++i) {
        const int position = int(i);
        if (position <= p)
            campaignButtonList[i]->SetClearButton();
        else if (position == p + 1)
            campaignButtonList[i]->SetDefaultButton();
        else
            campaignButtonList[i]->SetLockButton();
    }
}

void ListCampaign::OnCampaignButtonClick(int32_t CampaingNumber) {
    // Buttons count from 1, the stored index from 0: button 3 stores 2.
    const int32_t index = CampaingNumber - 1;
    if (CampaignDataManager* campaigns = CampaignDataManager::Instance()) {
        campaigns->SetCurrentCampaignIndex(index);
        campaigns->SetCurrentCamp(campaignType);
    }
    if (InterSceneDataManager* inter = world().Instance<InterSceneDataManager>()) {
        inter->campaignType = campaignType;
        inter->currentCampaignIdx = index;
    } else {
        Log::Warning("ListCampaign.OnCampaignButtonClick: no InterSceneDataManager");
    }
    // Must come after both stores, since the battle it starts is the one chosen there. If one of
    // the two stores is absent the hook is still called.
    OutgameScreenHooks::Call(hooks, &OutgameScreenHooks::startIngame, "ListCampaign.OnCampaignButtonClick", BattleType::CAMPAIGN);
}
