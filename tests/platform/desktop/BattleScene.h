/*
 * Assembles a two-army sandbox battle for tests from the real scenes, boards and spawner. The
 * constructor prepares the world and its managers, Build loads the scenes and fills both boards
 * through Fill, and StartBattle switches the phase to combat. They have to run in that order,
 * because the later steps look up objects in the world by type.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/IngameController.h"
#include "app/IngameScene.h"
#include "match/BattleRules.h"
#include "match/BattleSetup.h"
#include "match/BattlefieldMap.h"
#include "match/InterSceneDataManager.h"
#include "match/PhaseController.h"
#include "match/SpawnController.h"
#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "ui/UIManager.h"
#include "units/UnitTemplate.h"

// A sandbox battle on map 1: both boards filled row by row with a mix of units, set up the way
// the headless battles are (the match does not set itself up).
struct BattleScene {
    std::unique_ptr<World> world;
    // Units of both teams that the spawner accepted; with 4 rows of 10 columns per team it can
    // reach 80.
    int placed = 0;

    explicit BattleScene(int rowsPerTeam = 4, uint64_t seed = 7) {
        // The random state and the default preference store are static, so these two calls reach
        // beyond this scene and are not undone when it is destroyed.
        Random::InitState(seed);
        PreferenceStore::SetDefault(PreferenceStore::InMemory());
        world = std::make_unique<World>(BattleRules::kFrameStep);
        BattlefieldMap::RegisterScenes(*world);
        IngameScene::Register(*world);
        GameObject* managers = world->CreateObject("Managers");
        // Build loads the first scene without the additive mode, so the managers must be marked to
        // outlive that load.
        world->DontDestroyOnLoad(managers);
        managers->AddComponent<InterSceneDataManager>()->CurrentBattleType = BattleType::SANDBOX;
        managers->AddComponent<UIManager>();
        rows = rowsPerTeam;
    }

    // Builds the scenes and places the armies; drawsFrames must be set before for posed models.
    void Build() {
        world->LoadSceneNow(IngameScene::kName);
        // Switched off before the first step, so the controller does not set up a match of its own
        // alongside the armies placed here.
        world->Instance<IngameController>()->autoSetUp = false;
        world->LoadSceneNow("Map_01", LoadSceneMode::Additive);
        world->Step();
        TileMaker* board1 = BattleSetup::Board(*world, BattleRules::kTeam1Touchable);
        TileMaker* board2 = BattleSetup::Board(*world, BattleRules::kTeam2Untouchable);
        if (board2 && !board2->IsBuilt()) board2->Init();
        // Team 2's units go on its untouchable board; its touchable one is deactivated if present.
        if (TileMaker* sandbox2 = BattleSetup::Board(*world, BattleRules::kTeam2Touchable)) sandbox2->gameObject()->SetActive(false);
        Fill(board1, 1,
             {"CharacterHumanFootMan", "CharacterHumanSpearman", "CharacterElfArcher", "CharacterHumanKnight", "CharacterHumanPriest",
              "CharacterDwarfRifleman", "CharacterDwarfWarrior", "CharacterElfHuntress"});
        Fill(board2, 2,
             {"CharacterOrcGrunt", "CharacterOrcJavelin", "CharacterUndeadZombie", "CharacterGoblinCutthroat", "CharacterTrollShaman",
              "CharacterTrollBrute", "CharacterOrcPeon", "CharacterUndeadNecromancer"});
        world->Step();
        // Nothing reports this battle's start, so reveal the screen here.
        UIManager::SetCanvasShowingIn(*world, UIManager::kFadeCanvas, false);
    }

    void StartBattle() { world->Instance<PhaseController>()->CurrentGamePhase = GamePhaseType::IN_BATTLE; }

    void Fill(TileMaker* board, int team, const std::vector<std::string>& ids) {
        SpawnController* spawn = world->Instance<SpawnController>();
        // Without a board or spawner nothing is placed and no error is raised; placed simply stays
        // as it was.
        if (!board || !spawn) return;
        const int columns = 10;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                TileInfo* tile = board->TileInfoAt(x, y);
                // The index runs on across rows: with 10 columns and 8 ids, the second row starts
                // at 10 % 8 = 2, the third id, so columns hold mixed units. The list must not be
                // empty, as its size is the divisor.
                auto unit = UnitTemplate::Find(ids[size_t(x + y * columns) % ids.size()]);
                if (!tile || !unit || tile->unit || tile->GetIsHolding()) continue;
                if (spawn->PlaceUnit(tile, *unit, 1, team, board)) ++placed;
            }
    }

    int rows = 4;
};
