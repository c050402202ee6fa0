/*
 * Picks the flag picture for a pole from the battle type and team, leaving the old picture when it
 * is not a multiplayer battle or a manager is missing.
 */
#include "data/Flag.h"

#include "data/FlagDataManager.h"
#include "match/InterSceneDataManager.h"
#include "platform/GameObject.h"
#include "platform/World.h"

void Flag::Refresh() {
    InterSceneDataManager* inter = world().Instance<InterSceneDataManager>();
    if (!inter || inter->CurrentBattleType != BattleType::MULTIPLAYER) return;
    FlagDataManager* flags = world().Instance<FlagDataManager>();
    if (!flags) return;
    int32_t idx = flags->opponentFlagIdx;
    if (targetTeam == 1) {
        // Calling an empty std::function throws, so an unset source counts as not chosen.
        idx = flags->ownFlagIdx ? flags->ownFlagIdx() : FlagDataManager::kNotChosenFlagIdx;
    }
    mainTexture = flags->GetFlagResource(idx);
}

void Flag::Hide() { gameObject()->SetActive(false); }
