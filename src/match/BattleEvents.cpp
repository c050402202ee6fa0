/*
 * Passes battle events on to the registered observers, working through a copy of the list so that
 * observers can come and go during a call.
 */
#include "match/BattleEvents.h"

#include <algorithm>

#include "platform/World.h"

void BattleEvents::Add(BattleObserver* observer) {
    // Null and repeated registrations are ignored, so an observer hears each event once and a
    // single Remove is enough.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) observers_.push_back(observer);
}

void BattleEvents::Remove(BattleObserver* observer) {
    // An observer removed during an event is still in the copy being walked, so it can receive
    // that event once more and must stay alive until the event is through.
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void BattleEvents::PlacementRefused(int boardNumber, PlacementResult why) {
    Each([&](BattleObserver& o) { o.OnPlacementRefused(boardNumber, why); });
}
void BattleEvents::UnitPlaced(CharacterState& unit) {
    Each([&](BattleObserver& o) { o.OnUnitPlaced(unit); });
}
void BattleEvents::PhaseChanged(GamePhaseType phase) {
    Each([&](BattleObserver& o) { o.OnPhaseChanged(phase); });
}
void BattleEvents::UnitDied(CharacterState& unit) {
    Each([&](BattleObserver& o) { o.OnUnitDied(unit); });
}
void BattleEvents::BattleEnded(BattleResultType team1Result) {
    Each([&](BattleObserver& o) { o.OnBattleEnded(team1Result); });
}
void BattleEvents::MapReady() {
    Each([&](BattleObserver& o) { o.OnMapReady(world()); });
}
void BattleEvents::CampLocked(CampaignType type) {
    Each([&](BattleObserver& o) { o.OnCampLocked(type); });
}
bool BattleEvents::AllowAttackSound(const AudioClip& clip) {
    bool allowed = true;
    // The observer is asked before the && so that each one hears of the sound even after another
    // has refused. Answers of false and true give false; with no observers the sound is allowed.
    Each([&](BattleObserver& o) { allowed = o.AllowAttackSound(clip) && allowed; });
    return allowed;
}

BattleEvents* BattleEvents::Of(World& world) { return world.Instance<BattleEvents>(); }
