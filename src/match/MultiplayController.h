#pragma once
#include "platform/Component.h"

class IngameController;
struct MultiplayLogModel;
class PlayLogReplay;
class SpawnController;
class TileMaker;

// Sets up a multiplayer battle and replays the opponent's recorded deployment in step with this
// match's deployment timer.
class MultiplayController : public Component {
public:
    static constexpr float kReplayStep = 0.1f;  // seconds between replay passes

    bool isTeam2DeployFinished = false;
    TileMaker* team2TileMaker = nullptr;
    // The opponent's log to replay, handed over by the scene's owner before Init (the backend
    // client's log after the start report); none: nothing to replay. Left unchanged.
    const MultiplayLogModel* opponentLog = nullptr;
    // true: the whole log is laid out at the first pass (a recorded battle watched again).
    bool instantReplay = false;
    int mapNumber = 0;  // the battlefield 1..3, handed over before Init; 0: a random map

    bool IsTeam2DeployFinished() const { return isTeam2DeployFinished; }
    void Init();

private:
    Coroutine SetUp();
    float DeployTimer();
    SpawnController* spawn_ = nullptr;
    PlayLogReplay* replay_ = nullptr;
};
