/*
 * Turns battle events into HUD, camera and sound reactions. Awake registers this observer with the
 * world's BattleEvents and OnDestroy takes it out again, and the handlers look up their targets
 * when an event arrives, skipping those that are absent.
 */
#include "ui/ingame/IngameBattlePresenter.h"

#include "app/SoundManager.h"
#include "match/BattleEvents.h"
#include "match/MapCameraRange.h"
#include "platform/World.h"
#include "ui/UIManager.h"
#include "ui/camera/CameraPosition.h"
#include "ui/ingame/UIViewIngameHUD.h"

void IngameBattlePresenter::Awake() {
    if (BattleEvents* events = BattleEvents::Of(world())) events->Add(this);
}

void IngameBattlePresenter::OnDestroy() {
    if (BattleEvents* events = BattleEvents::Of(world())) events->Remove(this);
}

void IngameBattlePresenter::OnPlacementRefused(int, PlacementResult why) {
    const char* key = PlacementAlertKey(why);
    // A reason without an alert key is refused silently.
    if (!key) return;
    if (UIManager* ui = world().Instance<UIManager>()) ui->ShowAlertLocalized(key, nullptr, nullptr);
}

void IngameBattlePresenter::OnMapReady(World& w) {
    CameraPosition* camera = w.Instance<CameraPosition>();
    MapCameraRange* range = w.FindObjectOfType<MapCameraRange>();
    // Replaces the authored maxScreen that BuildCamera set.
    if (camera && range) camera->maxScreen = range->range;
}

void IngameBattlePresenter::OnCampLocked(CampaignType type) {
    if (UIViewIngameHUD* hud = world().Instance<UIViewIngameHUD>()) hud->SetCampTab(type);
}

bool IngameBattlePresenter::AllowAttackSound(const AudioClip& clip) {
    SoundManager* sound = world().Instance<SoundManager>();
    // Without a sound manager nothing limits the clip, so it may play.
    return !sound || sound->CountAudioClipPlay(&clip);
}
