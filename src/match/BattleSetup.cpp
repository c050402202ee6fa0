/*
 * Small steps without state of their own that battle set-ups call on a world. Those that notify go
 * through BattleEvents and do nothing when the world has none.
 */
#include "match/BattleSetup.h"

#include "data/Flag.h"
#include "match/BattleEvents.h"
#include "match/BattleScene.h"
#include "match/MapCameraRange.h"
#include "match/MapData.h"
#include "match/TileMaker.h"
#include "platform/GameObject.h"
#include "platform/World.h"

// Only an active scene of another name stops the load; with no active scene it goes ahead.
void BattleSetup::LoadMap(World& world, int mapNumber) {
    // A battlefield belongs to the in-game scene only.
    if (Scene* active = world.ActiveScene(); active && active->name != BattleScene::kName) return;
    world.LoadScene(MapData::SceneName(mapNumber), LoadSceneMode::Additive);
}

void BattleSetup::FitCamera(World& world) {
    if (BattleEvents* events = BattleEvents::Of(world)) events->MapReady();
}

TileMaker* BattleSetup::Board(World& world, const char* name) {
    // Inactive objects are searched too, since a set-up may have switched a board off. Null means
    // no such object or no TileMaker on it.
    GameObject* o = world.FindIncludingInactive(name);
    return o ? o->GetComponent<TileMaker>() : nullptr;
}

void BattleSetup::LockCampTab(World& world, CampaignType type) {
    if (BattleEvents* events = BattleEvents::Of(world)) events->CampLocked(type);
}

void BattleSetup::HideFlags(World& world) {
    for (Flag* flag : world.FindObjectsOfType<Flag>()) flag->Hide();
}

void BattleSetup::RefreshFlags(World& world) {
    for (Flag* flag : world.FindObjectsOfType<Flag>()) flag->Refresh();
}
