#include "app/IngameScene.h"

#include "app/IngameController.h"
#include "app/MatchBackendLink.h"
#include "backend/ServerNetworkManager.h"
#include "match/BattleScene.h"
#include "match/InterSceneDataManager.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "ui/UICanvasSet.h"
#include "ui/ingame/IngameBattlePresenter.h"
#include "ui/ingame/IngameHUDLayout.h"

void IngameScene::Register(World& world) {
    world.RegisterScene(kName, [](World& w, Scene& s) { Build(w, s); });
}

void IngameScene::Build(World& world, Scene& scene) {
    (void)scene;
    const IngameSceneConfig config = IngameSceneConfig::Load();
    UICanvasSet canvases = UICanvasSet::Build(world);
    // The screen and the battle camera come first, so that they hear the controllers' first calls.
    IngameHUDLayout::Build(world, canvases.popupCanvas->gameObject(), IngameHUDConfig::Load());
    BattleScene::Build(world, config);
    auto* match = world.CreateObject("IngameController")->AddComponent<IngameController>();
    match->maxTime = config.maxTime;
    world.CreateObject("IngameBattlePresenter")->AddComponent<IngameBattlePresenter>();
    // The backend client of the run, when there is one, hears the match's start and result.
    ServerNetworkManager* backend = world.Instance<ServerNetworkManager>();
    InterSceneDataManager* setup = world.Instance<InterSceneDataManager>();
    if (backend && setup) MatchBackendLink::Connect(*match, *backend, *setup);
}
