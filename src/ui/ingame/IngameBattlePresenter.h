#pragma once
#include "match/BattleObserver.h"
#include "platform/Component.h"

// Shows the battle's events on the screen: placement refusals as alerts, the battle camera fitted
// to the loaded map, the campaign's camp tab, and the attack sounds held to the sound manager's
// limit of one start per clip at a time.
class IngameBattlePresenter : public Component, public BattleObserver {
public:
    IngameBattlePresenter() { receivesUpdates_ = false; }

    void OnPlacementRefused(int boardNumber, PlacementResult why) override;
    void OnMapReady(World& world) override;
    void OnCampLocked(CampaignType type) override;
    bool AllowAttackSound(const AudioClip& clip) override;

    void Awake() override;
    void OnDestroy() override;
};
