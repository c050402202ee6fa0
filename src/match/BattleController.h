#pragma once
#include <cstdint>
#include <string>

#include "match/BattleTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"

class CharacterListModel;
class InterSceneDataManager;
class PhaseController;

// Why a battle did not start.
enum class BattleStartRefusal { None = 0, AlreadyStarted, Team1Empty, Team2Empty, OpponentStillDeploying };

// The battle itself, without any screen: the deployment clock, the start from a canonical line-up
// with the battle's seed, the end, the result from the surviving costs, surrender and the time
// limit. Every rule here is a function of the units standing at the start and the seed, never of
// how long the deployment took or in which order the scene made its objects.
class BattleController : public Component {
public:
    static constexpr float kResultDelay = 1.0f;  // seconds between the end and the result

    float timePassedInDeploy = 0;  // seconds of deployment; stamps team 1's placements, clocks replays
    uint64_t battleSeed = 1;       // the generator is seeded with it when the battle starts
    // Battle frames after which team 1 gives up on its own (a recorded surrender); -1: never.
    int64_t surrenderAtFrame = -1;

    // Fired once, when the result is known (after the end, or at once on a surrender).
    Event<BattleResultType> onResultDecided;

    // Checks the start rules of the battle type, then starts. Sandbox: both sides need a unit;
    // multiplayer: the opponent's replay must have finished.
    BattleStartRefusal TryStartBattle();
    // The deployment clock (timePassedInDeploy) stands still while held: a match whose deployment
    // is not on screen yet (waiting for the backend's start answer) holds it. Released, it counts
    // from the next step on, so that the step which shows the deployment shows its whole time.
    void HoldDeployClock() { deployClockHeld_ = true; }
    void ReleaseDeployClock();
    bool IsDeployClockHeld() const { return deployClockHeld_; }
    // Starts at once, without the rules of the battle type (headless battles whose armies are
    // deployed). Ignored once started.
    void StartBattleNow();
    // Team 1 gives up: LOSE (a draw in a sandbox battle), decided at once. Ignored once decided.
    void Surrender();

    bool IsStarted() const { return startFrame_ >= 0; }
    bool IsResultDecided() const { return decided_; }
    BattleResultType Team1Result() const { return team1Result_; }
    BattleResultType Team2Result() const;
    // Battle frames so far, or until the result was decided.
    int64_t Frames() const;
    int64_t SurrenderFrame() const { return surrenderFrame_; }
    bool EndedByTimeLimit() const { return byTimeLimit_; }
    // Battle frames from the start until the end (the phase became FINISHED_BATTLE); Frames() until then.
    int64_t FramesToEnd() const { return finishFrame_ >= 0 ? finishFrame_ - startFrame_ : Frames(); }
    int32_t Team1CostAtResult() const { return team1Cost_; }
    int32_t Team2CostAtResult() const { return team2Cost_; }
    // Hex SHA-256 over every unit's team, identifier, hit points and position when the result was decided.
    const std::string& PositionsHash() const { return positionsHash_; }
    BattleType CurrentBattleType();

    void Start() override;
    void Update() override;

private:
    void BeginBattle();
    Coroutine ResultSequence();
    void Decide(BattleResultType team1);
    std::string HashPositions();

    PhaseController* phase_ = nullptr;
    CharacterListModel* roster_ = nullptr;
    int64_t startFrame_ = -1;
    int64_t endFrame_ = -1;
    int64_t finishFrame_ = -1;
    int64_t surrenderFrame_ = -1;
    bool endChecked_ = false;
    bool deployClockHeld_ = false;
    int64_t deployClockFrom_ = 0;  // the first frame the deployment clock counts
    bool decided_ = false;
    bool byTimeLimit_ = false;
    BattleResultType team1Result_ = BattleResultType::DRAW;
    int32_t team1Cost_ = 0;
    int32_t team2Cost_ = 0;
    std::string positionsHash_;
};
