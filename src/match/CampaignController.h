#pragma once
#include "data/CampaignModel.h"
#include "platform/Component.h"

class SpawnController;
class TileMaker;

// Sets up a campaign battle: its map, the enemy board sized by the campaign, the cost limits and
// the whole enemy army, placed before the player can place anything.
class CampaignController : public Component {
public:
    TileMaker* team2TileMaker = nullptr;
    CampaignModel currentCampaignData;
    // The stage's battlefield: its campaignMapId as a number (1 when unset).
    int MapNumber() const;

    void Init();
    bool IsSetUp() const { return setUp_; }

private:
    Coroutine SetUp();
    SpawnController* spawn_ = nullptr;
    bool setUp_ = false;
};
