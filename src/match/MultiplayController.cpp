/*
 * Sets up a multiplayer battle in a coroutine that Init starts: equal cost limits, a map, team 2's
 * board, then the opponent's log replayed against the deployment timer. Callers hand over the log,
 * map number and replay mode before Init, and isTeam2DeployFinished reports the end.
 */
#include "match/MultiplayController.h"

#include <limits>

#include "data/MultiplayLogModel.h"
#include "match/BattleController.h"
#include "match/BattleRules.h"
#include "match/BattleSetup.h"
#include "match/PlayLogReplay.h"
#include "match/SpawnController.h"
#include "match/TileMaker.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/World.h"

// Without a battle controller the time stays at 0.
float MultiplayController::DeployTimer() {
    BattleController* battle = world().Instance<BattleController>();
    return battle ? battle->timePassedInDeploy : 0.0f;
}

void MultiplayController::Init() { StartCoroutine(SetUp()); }

Coroutine MultiplayController::SetUp() {
    spawn_ = world().Instance<SpawnController>();
    if (spawn_) {
        spawn_->SetTeam1CostLimit(BattleRules::kMultiplayerCostLimit);
        spawn_->SetTeam2CostLimit(BattleRules::kMultiplayerCostLimit);
    }
    // The upper bound is exclusive, so this draws 1, 2 or 3; a number outside that range is
    // replaced too.
    if (mapNumber < 1 || mapNumber > 3) mapNumber = Random::Range(1, 4);
    BattleSetup::LoadMap(world(), mapNumber);
    co_await NextFrame();
    BattleSetup::FitCamera(world());
    team2TileMaker = BattleSetup::Board(world(), BattleRules::kTeam2Untouchable);
    if (team2TileMaker) team2TileMaker->Init();
    if (spawn_ && spawn_->Team2Board()) spawn_->Team2Board()->gameObject()->SetActive(false);
    BattleSetup::RefreshFlags(world());
    replay_ = gameObject()->AddComponent<PlayLogReplay>();
    co_await WaitForSeconds(kReplayStep);
    // The log is taken at the first pass; without one there is nothing to replay.
    if (opponentLog) {
        replay_->Load(opponentLog->deploymentList, 2, team2TileMaker);
        // The largest float puts every time in the log in the past, so one pass is enough.
        // Otherwise passes repeat every 0.1 s until Pass returns false.
        if (instantReplay)
            replay_->Pass(std::numeric_limits<float>::max());
        else
            while (replay_->Pass(DeployTimer())) co_await WaitForSeconds(kReplayStep);
    }
    // Also reached when there is no log, so the flag does not stay false for lack of an opponent.
    isTeam2DeployFinished = true;
}
