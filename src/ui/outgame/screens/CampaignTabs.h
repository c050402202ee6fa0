#pragma once
#include <array>

#include "data/CampaignType.h"

class ButtonInfoCampaignTypeTab;
class GameObject;
class ListCampaign;

// What the campaign selection popup and the campaign tab view share: the tab locks from the
// player's progress and switching the shown list. Index 0 tutorial, 1 ALLIANCE, 2 HORDE.
class CampaignTabs {
public:
    using Tabs = std::array<ButtonInfoCampaignTypeTab*, 3>;
    using Containers = std::array<GameObject*, 3>;

    static constexpr int kAllianceUnlockTutorialProgress = 2;  // the first three tutorial battles cleared

    // ALLIANCE locked while the tutorial progress is below 2, HORDE while the ALLIANCE progress is
    // below hordeUnlockProgress; the tutorial tab is left as it is.
    static void ApplyLocks(const Tabs& tabs, int hordeUnlockProgress);
    static ListCampaign* ListOf(GameObject* container);
    // Shows the container, refreshes its list and answers it.
    static GameObject* ShowAndRefresh(GameObject* container);
    static void RefreshList(GameObject* container);
    static bool IsCampaign(CampaignType type) { return int(type) >= 0 && int(type) <= 2; }
};
