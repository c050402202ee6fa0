/*
 * Creates the objects of a battle in a world and wires them together. Services such as the events,
 * the roster and the spawner are created ahead of the controllers that set up and run the battle.
 * Board geometry and cost limits come from the config, so a different layout needs no change here.
 */
#include "match/BattleScene.h"

#include "match/BattleController.h"
#include "match/BattleEvents.h"
#include "match/CampaignController.h"
#include "match/CharacterListModel.h"
#include "match/MultiplayController.h"
#include "match/PhaseController.h"
#include "match/SandboxController.h"
#include "match/SpawnController.h"
#include "match/TileMaker.h"
#include "match/TileTemplate.h"
#include "platform/GameObject.h"
#include "platform/World.h"

void BattleScene::Build(World& world, const IngameSceneConfig& config) {
    world.CreateObject("BattleEvents")->AddComponent<BattleEvents>();
    world.CreateObject("PhaseController")->AddComponent<PhaseController>();
    world.CreateObject("CharacterListModel")->AddComponent<CharacterListModel>();
    // One shared tile template serves every board.
    auto tile = TileTemplate::Shared();
    for (const auto& b : config.boards) {
        GameObject* o = world.CreateObject(b.name);
        o->layer = b.layer;
        o->transform.SetPosition(b.position);
        auto* maker = o->AddComponent<TileMaker>();
        // These settings must be in place before the board builds its grid; in a headless battle
        // that happens in the world step after the scenes are loaded.
        maker->gridWorldSize = b.gridWorldSize;
        maker->nodeRadius = b.nodeRadius;
        maker->isReverse = b.isReverse;
        maker->showGridOnStart = b.showGridOnStart;
        maker->whiteTile = tile;
    }
    GameObject* team1 = world.CreateObject("Team 1 Units");
    GameObject* team2 = world.CreateObject("Team 2 Units");
    auto* spawn = world.CreateObject("SpawnController")->AddComponent<SpawnController>();
    spawn->team1ObjectParent = team1;
    spawn->team2ObjectParent = team2;
    spawn->team1CostLimit = config.team1CostLimit;
    spawn->team2CostLimit = config.team2CostLimit;
    world.CreateObject("CampaignController")->AddComponent<CampaignController>();
    world.CreateObject("SandboxController")->AddComponent<SandboxController>();
    world.CreateObject("MultiplayController")->AddComponent<MultiplayController>();
    world.CreateObject("BattleController")->AddComponent<BattleController>();
}

void BattleScene::Register(World& world) {
    // The config is loaded when the scene is built, not when it is registered.
    world.RegisterScene(kName, [](World& w, Scene&) { Build(w, IngameSceneConfig::Load()); });
}
