#pragma once
#include "match/BattleTypes.h"
#include "platform/Coroutine.h"

class Component;

// Leaves the outgame for a battle: fades out, notes the battle type for the battle scene and loads
// it a moment later. Only the first of several requests counts.
class BattleStarter {
public:
    static constexpr float kBattleLoadDelaySeconds = 0.75f;  // game time between the fade-out and the battle load

    explicit BattleStarter(Component& host);  // host runs the wait

    void StartIngame(BattleType battleType);
    bool IsStartingIngame() const { return startingIngame_; }

private:
    Coroutine LoadInGameLater();

    Component& host_;
    bool startingIngame_ = false;
};
