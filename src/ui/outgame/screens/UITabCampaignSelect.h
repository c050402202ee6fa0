#pragma once
#include <array>

#include "data/CampaignType.h"
#include "platform/Component.h"

class ButtonInfoCampaignTypeTab;
class GameObject;

// The campaign lists shown inside a page: like the campaign selection popup, but its tabs only
// switch the list (no tab colours, no scroll view) and HORDE opens once the first ten ALLIANCE
// battles are cleared. Call AARefresh when the page shows it.
class UITabCampaignSelect : public Component {
public:
    static constexpr int kHordeUnlockHumanProgress = 9;

    std::array<ButtonInfoCampaignTypeTab*, 3> campaignTypeTapButton{};
    std::array<GameObject*, 3> campaignParentList{};
    CampaignType lastSelectedCampaignType = CampaignType::TUTORIAL;
    GameObject* lastOpenCampaignList = nullptr;

    UITabCampaignSelect() { receivesUpdates_ = false; }

    void AARefresh();
    void OnTutorialTabButtonClick() { SelectTab(CampaignType::TUTORIAL); }
    void OnAllianceTabButtonClick() { SelectTab(CampaignType::ALLIANCE); }
    void OnHordeTabButtonClick() { SelectTab(CampaignType::HORDE); }

private:
    void SelectTab(CampaignType campaign);
};
