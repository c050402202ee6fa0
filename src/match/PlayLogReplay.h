#pragma once
#include <vector>

#include "data/DeployModel.h"
#include "platform/Component.h"

class CharacterState;
class TileMaker;

// Replays a recorded deployment onto a board in step with the deployment clock
// (BattleController::timePassedInDeploy): every 0.1 s of game time, each entry whose addTime has
// come is placed and each placed entry whose deleteTime has come is taken off again. Due steps are
// applied in the order of their times, and a removal always takes its own entry's unit, so the
// deployment that stands at the end does not depend on when the passes ran. An entry whose addTime
// is 0 is never placed; an entry whose tile (or, for a large unit, 3x3 area) is not free is left
// out and logged.
class PlayLogReplay : public Component {
public:
    static constexpr float kReplayStep = 0.1f;  // seconds between two passes

    // Takes the entries to replay for team (1 or 2) onto board; the owner then calls Pass.
    void Load(std::vector<DeployModel> entries, int team, TileMaker* board);
    // Load, then run the passes every kReplayStep on this component's own clock; a second call is ignored.
    void Begin(std::vector<DeployModel> entries, int team, TileMaker* board);
    bool Finished() const { return finished_; }
    // One pass at deployment time now; false once nothing is left to do.
    bool Pass(float now);

private:
    struct Slot {
        bool placed = false;
        bool removed = false;
        CharacterState* unit = nullptr;
    };
    Coroutine Run();
    void Place(size_t index);
    void Remove(size_t index);

    std::vector<DeployModel> entries_;
    std::vector<Slot> slots_;
    int team_ = 2;
    TileMaker* board_ = nullptr;
    bool begun_ = false;
    bool finished_ = false;
};
