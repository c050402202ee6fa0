/*
 * Prepares a campaign battle in one coroutine that Init starts: it copies the current campaign,
 * loads its map, waits a frame, builds team 2's board, sets both cost limits and places the enemy
 * army. The enemies need the built board, so they come last, and IsSetUp() turns true only after
 * them.
 */
#include "match/CampaignController.h"

#include <cstdlib>

#include "data/CampaignDataManager.h"
#include "match/BattleRules.h"
#include "match/BattleSetup.h"
#include "match/SpawnController.h"
#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "units/UnitTemplate.h"

int CampaignController::MapNumber() const {
    const std::string& mapId = currentCampaignData.campaignMapId;
    // An id such as "02" gives 2, text that does not start with a number gives 0, and an empty id
    // falls back to map 1.
    return mapId.empty() ? 1 : std::atoi(mapId.c_str());
}

void CampaignController::Init() { StartCoroutine(SetUp()); }

Coroutine CampaignController::SetUp() {
    spawn_ = world().Instance<SpawnController>();
    CampaignDataManager* campaigns = world().Instance<CampaignDataManager>();
    if (campaigns) currentCampaignData = campaigns->CurrentCampaignModel();
    BattleSetup::LoadMap(world(), MapNumber());
    co_await NextFrame();
    BattleSetup::FitCamera(world());
    team2TileMaker = BattleSetup::Board(world(), BattleRules::kTeam2Untouchable);
    if (team2TileMaker) {
        // The size goes in before Init, which builds the board from it.
        team2TileMaker->gridWorldSize = {currentCampaignData.boardSize.x, currentCampaignData.boardSize.y};
        team2TileMaker->Init();
    }
    BattleSetup::LockCampTab(world(), currentCampaignData.campaignType);
    if (spawn_ && spawn_->Team2Board()) spawn_->Team2Board()->gameObject()->SetActive(false);
    if (spawn_) {
        spawn_->SetTeam1CostLimit(currentCampaignData.costLimit);
        // The limit is what the army costs: units of 10, 10 and 25 make 45, and an unknown id adds
        // nothing.
        int enemyCost = 0;
        for (const DeployModel& entry : currentCampaignData.enemyDataList)
            if (auto t = UnitTemplate::Find(entry.characterId)) enemyCost += t->Cost();
        spawn_->SetTeam2CostLimit(enemyCost);
    }
    BattleSetup::HideFlags(world());
    for (const DeployModel& entry : currentCampaignData.enemyDataList) {
        // Without a board every tile is null, so each enemy is logged and skipped and the set-up
        // still finishes.
        TileInfo* tile = team2TileMaker ? team2TileMaker->TileInfoAt(entry.x, entry.y) : nullptr;
        auto unitTemplate = UnitTemplate::Find(entry.characterId);
        if (!tile || !unitTemplate) {
            Log::Error("CampaignController.Init: enemy " + entry.characterId + " at (" + std::to_string(entry.x) + ", " +
                       std::to_string(entry.y) + ") is left out: " + (!unitTemplate ? "unknown unit" : "tile outside the board"));
            continue;
        }
        if (spawn_) spawn_->AddOnBoardForEnemy(tile, unitTemplate.get(), entry.level);
    }
    setUp_ = true;
}
