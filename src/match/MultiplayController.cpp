#include "match/MultiplayController.h"

#include "backend/ServerNetworkManager.h"
#include "data/FlagDataManager.h"
#include "data/MultiplayLogModel.h"
#include "match/BattleSetup.h"
#include "match/IngameController.h"
#include "match/SpawnController.h"
#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "units/UnitTemplate.h"

void MultiplayController::Init() { StartCoroutine(SetUp()); }

Coroutine MultiplayController::SetUp() {
    spawn_ = world().Instance<SpawnController>();
    ingame_ = world().Instance<IngameController>();
    if (spawn_) {
        spawn_->SetTeam1CostLimit(kCostLimit);
        spawn_->SetTeam2CostLimit(kCostLimit);
    }
    BattleSetup::LoadMap(world(), Random::Range(1, 4));
    co_await NextFrame();
    BattleSetup::FitCamera(world());
    team2TileMaker = BattleSetup::Board(world(), BattleSetup::kTeam2Untouchable);
    if (team2TileMaker) team2TileMaker->Init();
    if (spawn_ && spawn_->Team2Board()) spawn_->Team2Board()->gameObject()->SetActive(false);
    TakeOpponentFromBackend();
    BattleSetup::RefreshFlags(world());
    co_await WaitForSeconds(kReplayStep);
    while (ReplayPass()) co_await WaitForSeconds(kReplayStep);
    isTeam2DeployFinished = true;
}

void MultiplayController::TakeOpponentFromBackend() {
    ServerNetworkManager* backend = world().Instance<ServerNetworkManager>();
    if (!backend) return;
    if (!opponentLog && backend->enemyMultiplayLog) opponentLog = &*backend->enemyMultiplayLog;
    if (FlagDataManager* flags = world().Instance<FlagDataManager>()) flags->opponentFlagIdx = backend->enemyFlagId;
}

bool MultiplayController::ReplayPass() {
    MultiplayLogModel* log = opponentLog;
    if (!log) return false;
    const float now = ingame_ ? ingame_->timePassedInDeploy : 0.0f;
    bool pending = false;
    for (DeployModel& entry : log->deploymentList) {
        if (entry.deleteTime == 0) continue;
        pending = true;
        // A unit whose placement is still to come is removed on a later pass, after it stood;
        // otherwise a unit placed and removed within one pass would stay for good.
        if (entry.addTime != 0) continue;
        if (entry.deleteTime <= now) {
            TileInfo* tile = team2TileMaker ? team2TileMaker->TileInfoAt(entry.x, entry.y) : nullptr;
            if (tile && spawn_) spawn_->DeleteOnBoard(tile, 2, false);
            entry.deleteTime = 0;
        }
    }
    for (DeployModel& entry : log->deploymentList) {
        if (entry.addTime > now) pending = true;
        if (entry.addTime != 0 && entry.addTime <= now) {
            TileInfo* tile = team2TileMaker ? team2TileMaker->TileInfoAt(entry.x, entry.y) : nullptr;
            auto unitTemplate = UnitTemplate::Find(entry.characterId);
            if (tile && unitTemplate && spawn_)
                spawn_->AddOnBoardForEnemy(tile, unitTemplate.get(), entry.level);
            else
                Log::Error("MultiplayController.Replay: entry " + entry.characterId + " at (" + std::to_string(entry.x) + ", " +
                           std::to_string(entry.y) + ") is left out: " + (!unitTemplate ? "unknown unit" : "tile outside the board"));
            entry.addTime = 0;
            pending = true;
        }
    }
    return pending;
}
