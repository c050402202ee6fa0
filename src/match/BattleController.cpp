/*
 * Carries one battle from deployment to its result, with the shared phase in PhaseController
 * telling it which stage applies. Both ways of starting end in BeginBattle, which stamps the start
 * frame that battle time is counted from. Update then polls the phase once a frame, and the time
 * limit, a surrender or a finished phase each lead to Decide, directly or through the delayed
 * ResultSequence. Decide freezes the result, costs and position hash before listeners hear of
 * them; decided_ and endChecked_ keep the ending from running twice.
 */
#include "match/BattleController.h"

#include "match/BattleEvents.h"
#include "match/BattleLineup.h"
#include "match/BattleRules.h"
#include "match/CharacterListModel.h"
#include "match/InterSceneDataManager.h"
#include "match/MultiplayController.h"
#include "match/PhaseController.h"
#include "platform/GameObject.h"
#include "platform/Sha256.h"
#include "platform/World.h"
#include "units/CharacterState.h"

void BattleController::Start() {
    phase_ = world().Instance<PhaseController>();
    roster_ = world().Instance<CharacterListModel>();
}

// Without an InterSceneDataManager the battle counts as SANDBOX, so a surrender then gives a draw.
BattleType BattleController::CurrentBattleType() {
    InterSceneDataManager* inter = world().Instance<InterSceneDataManager>();
    return inter ? inter->CurrentBattleType : BattleType::SANDBOX;
}

BattleResultType BattleController::Team2Result() const {
    if (team1Result_ == BattleResultType::WIN) return BattleResultType::LOSE;
    if (team1Result_ == BattleResultType::LOSE) return BattleResultType::WIN;
    return BattleResultType::DRAW;
}

// Zero before the start, and frozen once Decide has set endFrame_: a start at frame 100 and an end
// at 400 gives 300 from then on.
int64_t BattleController::Frames() const {
    if (startFrame_ < 0) return 0;
    return (endFrame_ >= 0 ? endFrame_ : int64_t(world().FrameCount())) - startFrame_;
}

BattleStartRefusal BattleController::TryStartBattle() {
    if (!phase_) Start();
    if (!phase_ || phase_->CurrentGamePhase != GamePhaseType::IN_DEPLOY) return BattleStartRefusal::AlreadyStarted;
    const BattleType type = CurrentBattleType();
    if (type == BattleType::SANDBOX && roster_) {
        if (roster_->Team1CurrentCost() == 0) return BattleStartRefusal::Team1Empty;
        if (roster_->Team2CurrentCost() == 0) return BattleStartRefusal::Team2Empty;
    }
    if (type == BattleType::MULTIPLAYER) {
        MultiplayController* multiplay = world().Instance<MultiplayController>();
        // A missing MultiplayController refuses the start just as an unfinished opponent does.
        if (!(multiplay && multiplay->IsTeam2DeployFinished())) return BattleStartRefusal::OpponentStillDeploying;
    }
    BeginBattle();
    return BattleStartRefusal::None;
}

void BattleController::ReleaseDeployClock() {
    if (!deployClockHeld_) return;
    deployClockHeld_ = false;
    // Counting begins on the next frame, so the current frame's DeltaTime is left out whether
    // Update runs before or after this call: a release at frame 10 counts from 11.
    deployClockFrom_ = int64_t(world().FrameCount()) + 1;
}

// Skips the cost and opponent checks of TryStartBattle, but outside IN_DEPLOY it still does
// nothing, so a running battle is not rebuilt.
void BattleController::StartBattleNow() {
    if (!phase_) Start();
    if (phase_ && phase_->CurrentGamePhase == GamePhaseType::IN_DEPLOY) BeginBattle();
}

// Callers must have checked that phase_ is set and IN_DEPLOY. The event goes out last, so
// listeners find the start frame and the new phase in place.
void BattleController::BeginBattle() {
    // Everything the battle reads is made anew here, so that the battle depends only on who stands
    // where: the units in board and tile order, a fresh crowd and the generator seeded.
    BattleLineup::Rebuild(world(), battleSeed);
    startFrame_ = int64_t(world().FrameCount());
    phase_->CurrentGamePhase = GamePhaseType::IN_BATTLE;
    if (BattleEvents* events = BattleEvents::Of(world())) events->PhaseChanged(GamePhaseType::IN_BATTLE);
}

void BattleController::Update() {
    if (!phase_) return;
    if (phase_->CurrentGamePhase == GamePhaseType::IN_DEPLOY) {
        if (!deployClockHeld_ && int64_t(world().FrameCount()) >= deployClockFrom_) timePassedInDeploy += world().DeltaTime();
        return;
    }
    if (decided_) return;
    // A negative surrenderAtFrame means no planned surrender. This test precedes the time limit,
    // so when both fall on one frame the surrender decides the result.
    if (surrenderAtFrame >= 0 && IsStarted() && Frames() >= surrenderAtFrame) {
        Surrender();
        return;
    }
    if (phase_->CurrentGamePhase == GamePhaseType::IN_BATTLE && Frames() >= BattleRules::kTimeLimitFrames) {
        phase_->CurrentGamePhase = GamePhaseType::FINISHED_BATTLE;
        // Keeps the branch below from starting ResultSequence for a battle already decided here.
        endChecked_ = true;
        byTimeLimit_ = true;
        Decide(BattleResultType::DRAW);
        return;
    }
    // Reached when the phase was finished by something other than the time limit or Surrender.
    // finishFrame_ keeps this frame, while endFrame_ follows only after the result delay.
    if (phase_->CurrentGamePhase == GamePhaseType::FINISHED_BATTLE && !endChecked_) {
        endChecked_ = true;
        if (startFrame_ >= 0) finishFrame_ = int64_t(world().FrameCount());
        if (BattleEvents* events = BattleEvents::Of(world())) events->PhaseChanged(GamePhaseType::FINISHED_BATTLE);
        StartCoroutine(ResultSequence());
    }
}

Coroutine BattleController::ResultSequence() {
    co_await WaitForSeconds(kResultDelay);
    // A surrender during the wait may already have decided the battle.
    if (decided_) co_return;
    const int32_t team1 = roster_ ? roster_->Team1CurrentCost() : 0;
    const int32_t team2 = roster_ ? roster_->Team2CurrentCost() : 0;
    // Costs are read after the delay: 12 against 5 is a WIN for team 1, and equal costs, including
    // 0 against 0, are a DRAW.
    Decide(team1 > team2 ? BattleResultType::WIN : team2 > team1 ? BattleResultType::LOSE : BattleResultType::DRAW);
}

void BattleController::Surrender() {
    if (decided_) return;
    if (!phase_) Start();
    surrenderFrame_ = Frames();  // 0 during the deployment
    endChecked_ = true;
    if (phase_) phase_->CurrentGamePhase = GamePhaseType::FINISHED_BATTLE;
    Decide(CurrentBattleType() == BattleType::SANDBOX ? BattleResultType::DRAW : BattleResultType::LOSE);
}

// Does not test decided_ itself; callers must. Everything is stored before the callbacks run, so a
// listener reads final values and a Surrender called from one returns at once.
void BattleController::Decide(BattleResultType team1) {
    team1Result_ = team1;
    if (startFrame_ >= 0) endFrame_ = int64_t(world().FrameCount());
    // Fills the finish frame for endings that skipped the finished-phase branch of Update; a frame
    // recorded there is kept.
    if (finishFrame_ < 0 && startFrame_ >= 0) finishFrame_ = endFrame_;
    team1Cost_ = roster_ ? roster_->Team1CurrentCost() : 0;
    team2Cost_ = roster_ ? roster_->Team2CurrentCost() : 0;
    positionsHash_ = HashPositions();
    decided_ = true;
    onResultDecided.Invoke(team1);
    if (BattleEvents* events = BattleEvents::Of(world())) events->BattleEnded(team1);
}

// Hashes the raw bytes of each unit, team 1's list first, so list order and the last bit of a
// coordinate both matter. Height is left out. Without units the hash is that of empty input.
std::string BattleController::HashPositions() {
    std::string bytes;
    auto add = [&](const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); };
    if (roster_) {
        for (const CharacterList* list : {&roster_->Team1CharacterList(), &roster_->Team2CharacterList()}) {
            if (!*list) continue;
            for (CharacterState* unit : **list) {
                const int32_t team = unit->Team();
                const int32_t hp = unit->currentHP;
                const glm::vec3 at = unit->transform().position();
                const std::string& id = unit->gameObject()->name;
                add(&team, sizeof team);
                // The extra byte is the name's terminating zero, which marks where the name ends
                // and the hit points begin; "orc" adds 4 bytes.
                add(id.data(), id.size() + 1);
                add(&hp, sizeof hp);
                add(&at.x, sizeof at.x);
                add(&at.z, sizeof at.z);
            }
        }
    }
    return Sha256Hex(bytes);
}
