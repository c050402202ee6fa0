#pragma once
#include <optional>

#include "data/CampaignModel.h"
#include "data/MultiplayLogModel.h"
#include "match/BattleReplay.h"
#include "match/BattleTypes.h"
#include "platform/Component.h"

// The hand-over between scenes: carries the battle's set-up (type, stage, opponent, seed, map)
// from the outgame into the in-game scene and its outcome back.
// One instance for the whole run, kept across scene changes.
class InterSceneDataManager : public Component {
public:
    BattleType CurrentBattleType = BattleType::CAMPAIGN;
    std::optional<BattleResult> LastBattleResult;  // empty until a battle was reported
    MultiplayLogModel LastBattlePlayLog;           // team 1's deployment of the current match
    CampaignType campaignType = CampaignType::TUTORIAL;
    int currentCampaignIdx = 0;  // 0-based within its campaign
    // A recorded battle the next in-game scene shows instead of a new match; taken by the scene.
    std::optional<BattleReplay> pendingReplay;
};
