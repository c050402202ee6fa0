#pragma once
#include <vector>

#include "match/BattleObserver.h"
#include "platform/Component.h"

// The in-game scene's one point where the battle core raises its events: forwards each to every
// registered observer, in the order they registered. Observers unregister before they go.
class BattleEvents : public Component {
public:
    BattleEvents() { receivesUpdates_ = false; }

    void Add(BattleObserver* observer);
    void Remove(BattleObserver* observer);

    void PlacementRefused(int boardNumber, PlacementResult why);
    void UnitPlaced(CharacterState& unit);
    void PhaseChanged(GamePhaseType phase);
    void UnitDied(CharacterState& unit);
    void BattleEnded(BattleResultType team1Result);
    void MapReady();
    void CampLocked(CampaignType type);
    bool AllowAttackSound(const AudioClip& clip);

    // The scene's events, when the scene has them (tests may build a battle without).
    static BattleEvents* Of(World& world);

private:
    template <typename F>
    void Each(F f) {
        const std::vector<BattleObserver*> copy = observers_;  // an observer may unregister while called
        for (BattleObserver* o : copy) f(*o);
    }
    std::vector<BattleObserver*> observers_;
};
