#pragma once
#include <array>

#include "data/CampaignType.h"
#include "ui/UIPopup.h"

class ButtonInfoCampaignTypeTab;
class GameObject;
class ScrollView;

// The campaign selection popup: three tabs (tutorial, ALLIANCE, HORDE) over one battle list each
// (a container holding a ListCampaign). ALLIANCE opens once the first three tutorial battles are
// cleared, HORDE once the first five ALLIANCE battles are. The campaign last shown is shown again
// at the next opening.
class UIPopupCampaignSelect : public UIPopup {
public:
    static constexpr int kHordeUnlockHumanProgress = 4;

    std::array<ButtonInfoCampaignTypeTab*, 3> campaignTypeTapButton{};
    std::array<GameObject*, 3> campaignParentList{};
    CampaignType lastSelectedCampaignType = CampaignType::TUTORIAL;
    ButtonInfoCampaignTypeTab* lastSelectedCampaignTypeTabButton = nullptr;
    ScrollView* scrollRect = nullptr;
    GameObject* lastOpenCampaignList = nullptr;

    void Open() override;
    void OnTutorialTabButtonClick() { SelectTab(CampaignType::TUTORIAL); }
    void OnAllianceTabButtonClick() { SelectTab(CampaignType::ALLIANCE); }
    void OnHordeTabButtonClick() { SelectTab(CampaignType::HORDE); }

private:
    void SelectTab(CampaignType campaign);
    void ShowLastSelected();
    void ScrollContainersToTop();
};
