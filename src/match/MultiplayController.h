#pragma once
#include "platform/Component.h"

class IngameController;
struct MultiplayLogModel;
class SpawnController;
class TileMaker;

// Sets up a multiplayer battle and replays the opponent's recorded deployment in step with this
// match's deployment timer, consuming the log as it goes.
class MultiplayController : public Component {
public:
    static constexpr int kCostLimit = 1300;
    static constexpr float kReplayStep = 0.1f;  // seconds between replay passes

    bool isTeam2DeployFinished = false;
    TileMaker* team2TileMaker = nullptr;
    // The opponent's log to replay (held by the backend client after the start report); none: nothing to replay.
    MultiplayLogModel* opponentLog = nullptr;

    bool IsTeam2DeployFinished() const { return isTeam2DeployFinished; }
    void Init();

private:
    Coroutine SetUp();
    // The log and flag the backend client received with the start report, when there is one.
    void TakeOpponentFromBackend();
    // One pass over the log; returns whether anything is still pending.
    bool ReplayPass();
    SpawnController* spawn_ = nullptr;
    IngameController* ingame_ = nullptr;
};
