#pragma once
#include "match/BattleTypes.h"
#include "platform/Component.h"

// The in-game scene's phase: deployment, battle, finished. FINISHED_BATTLE is final.
class PhaseController : public Component {
public:
    PhaseController() { receivesUpdates_ = false; }
    GamePhaseType CurrentGamePhase = GamePhaseType::IN_DEPLOY;
};
