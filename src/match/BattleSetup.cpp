#include "match/BattleSetup.h"

#include "app/SceneChangeManager.h"
#include "data/Flag.h"
#include "match/MapCameraRange.h"
#include "match/MapData.h"
#include "match/TileMaker.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "ui/camera/CameraPosition.h"
#include "ui/ingame/UIViewIngameHUD.h"

void BattleSetup::LoadMap(World& world, int mapNumber) {
    if (SceneChangeManager* scenes = world.Instance<SceneChangeManager>()) {
        scenes->LoadMap(mapNumber);
        return;
    }
    world.LoadScene(MapData::SceneName(mapNumber), LoadSceneMode::Additive);  // runs without the managers (tools, tests)
}

void BattleSetup::FitCamera(World& world) {
    CameraPosition* camera = world.Instance<CameraPosition>();
    MapCameraRange* range = world.FindObjectOfType<MapCameraRange>();
    if (camera && range) camera->maxScreen = range->range;
}

TileMaker* BattleSetup::Board(World& world, const char* name) {
    GameObject* o = world.FindIncludingInactive(name);
    return o ? o->GetComponent<TileMaker>() : nullptr;
}

void BattleSetup::LockCampTab(World& world, CampaignType type) {
    if (UIViewIngameHUD* hud = world.Instance<UIViewIngameHUD>()) hud->SetCampTab(type);
}

void BattleSetup::HideFlags(World& world) {
    for (Flag* flag : world.FindObjectsOfType<Flag>()) flag->Hide();
}

void BattleSetup::RefreshFlags(World& world) {
    for (Flag* flag : world.FindObjectsOfType<Flag>()) flag->Refresh();
}


