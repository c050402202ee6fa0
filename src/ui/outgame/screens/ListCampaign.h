#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/CampaignType.h"
#include "platform/Component.h"
#include "platform/ObjectTemplate.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"

class ButtonInfoCampaign;

// The battle buttons of one campaign, made once (one per battle of the campaign data, numbered
// from 1) and marked from the player's progress p (the 0-based index of the highest battle
// cleared, -1 for none): position i <= p cleared, i = p + 1 playable, beyond locked. Pressing a
// battle stores the choice in the campaign data and the inter-scene data and starts a campaign
// battle through the startIngame hook.
class ListCampaign : public Component {
public:
    CampaignType campaignType = CampaignType::TUTORIAL;
    ObjectTemplatePtr campaignButtonTemplate;  // builds one ButtonInfoCampaign under its parent
    std::vector<ButtonInfoCampaign*> campaignButtonList;
    std::shared_ptr<OutgameScreenHooks> hooks;

    ListCampaign() { receivesUpdates_ = false; }

    void RefreshCampaignList();
    void OnCampaignButtonClick(int32_t CampaingNumber);

    bool initialised() const { return initialised_; }
    // The player's progress in a campaign from the backend client; -1 without one.
    static int Progress(CampaignType campaign);

private:
    void Build();
    static int32_t BattleCount(CampaignType campaign);
    bool initialised_ = false;
};
