/*
 * Builds a World with the in-game scene and the managers that outlive it, and gives tests short
 * ways to reach both. The constructor prepares the managers and the battle type, Load brings in
 * the scene, and only then do the accessors for scene objects have something to find. Between the
 * two a test can still choose a campaign or hook scene loading.
 */
#pragma once
#include <memory>
#include <string>

#include "app/IngameController.h"
#include "app/IngameScene.h"
#include "data/CampaignDataManager.h"
#include "data/UnitDataManager.h"
#include "match/BattleRules.h"
#include "match/BattleSetup.h"
#include "match/BattlefieldMap.h"
#include "match/CharacterListModel.h"
#include "match/InterSceneDataManager.h"
#include "match/PhaseController.h"
#include "match/SpawnController.h"
#include "match/TileInfo.h"
#include "match/TileMaker.h"
#include "platform/LocalizationService.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/UIPopupAlert.h"

// The in-game scene with the application's managers, as the outgame leaves them.
struct MatchFixture {
    std::unique_ptr<World> world;
    InterSceneDataManager* inter = nullptr;

    explicit MatchFixture(BattleType type, uint64_t seed = 5) {
        // The random state and the default preference store are global. Both are set anew before
        // the world exists, so nothing carries over from an earlier test.
        Random::InitState(seed);
        PreferenceStore::SetDefault(PreferenceStore::InMemory());
        world = std::make_unique<World>(0.05f);
        BattlefieldMap::RegisterScenes(*world);
        IngameScene::Register(*world);
        GameObject* managers = world->CreateObject("Managers");
        // Without this the managers would go away with the scene change in Load, and the battle
        // type with them.
        world->DontDestroyOnLoad(managers);
        inter = managers->AddComponent<InterSceneDataManager>();
        inter->CurrentBattleType = type;
        managers->AddComponent<UnitDataManager>();
        managers->AddComponent<CampaignDataManager>();
        managers->AddComponent<UIManager>();
    }

    void Load() {
        world->LoadScene(IngameScene::kName);
        world->Step();  // the scene is built
        world->Step();  // and has started
    }

    IngameController* ingame() { return world->Instance<IngameController>(); }
    SpawnController* spawn() { return world->Instance<SpawnController>(); }
    CharacterListModel* roster() { return world->Instance<CharacterListModel>(); }
    PhaseController* phase() { return world->Instance<PhaseController>(); }
    TileMaker* board(const char* name) { return BattleSetup::Board(*world, name); }
    TileInfo* tile(int boardNumber, int x, int y) {
        // Any board number other than 1 means team 2.
        return board(boardNumber == 1 ? BattleRules::kTeam1Touchable : BattleRules::kTeam2Touchable)->TileInfoAt(x, y);
    }
    // Sets the selection directly, without checking that the unit belongs to the camp; a mismatch
    // shows only when placing.
    void Select(Camp camp, const std::string& id) {
        spawn()->currentSelectedCamp = camp;
        spawn()->CurrentSelectedUnitId = id;
    }
    // Texts of the alerts open now.
    std::vector<std::string> Alerts() {
        std::vector<std::string> texts;
        // An answered alert may still exist for a while, so it is left out.
        for (UIPopupAlert* a : world->FindObjectsOfType<UIPopupAlert>())
            if (a->contentText && !a->answered()) texts.push_back(a->contentText->text);
        return texts;
    }
    std::string Localized(const std::string& key) { return LocalizationService::Instance()->Get(key); }
};
