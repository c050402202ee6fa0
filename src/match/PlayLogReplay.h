#pragma once
#include <vector>

#include "data/DeployModel.h"
#include "platform/Component.h"

class CharacterState;
class TileMaker;

// Replays a recorded deployment onto a board in step with the deployment clock that its owner
// passes (BattleController::timePassedInDeploy): at each pass, each entry whose addTime has
// come is placed and each placed entry whose deleteTime has come is taken off again. Due steps are
// applied in the order of their times, and a removal always takes its own entry's unit, so the
// deployment that stands at the end does not depend on when the passes ran. An entry whose addTime
// is 0 is never placed; an entry whose tile (or, for a large unit, 3x3 area) is not free is left
// out and logged.
class PlayLogReplay : public Component {
public:
    static constexpr float kReplayStep = 0.1f;  // seconds between two passes

    // Takes the entries to replay for team (1 or 2) onto board; the owner then calls Pass, every
    // kReplayStep of deployment time (or once, with the largest time, to lay out the whole log).
    void Load(std::vector<DeployModel> entries, int team, TileMaker* board);
    // One pass at deployment time now; false once nothing is left to do.
    bool Pass(float now);

private:
    struct Slot {
        bool placed = false;
        bool removed = false;
        CharacterState* unit = nullptr;
    };
    void Place(size_t index);
    void Remove(size_t index);

    std::vector<DeployModel> entries_;
    std::vector<Slot> slots_;
    int team_ = 2;
    TileMaker* board_ = nullptr;
};
