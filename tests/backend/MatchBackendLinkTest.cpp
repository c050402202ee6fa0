// A whole campaign match against the embedded backend: the start report, the battle, the result
// report with the advanced progress, and the coins it pays.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/OptionManager.h"
#include "backend/ServerNetworkManager.h"
#include "data/CampaignDataManager.h"
#include "data/UnitDataManager.h"
#include "match/BattleSetup.h"
#include "match/BattlefieldMap.h"
#include "match/CampaignController.h"
#include "match/CharacterListModel.h"
#include "app/IngameController.h"
#include "app/IngameScene.h"
#include "match/InterSceneDataManager.h"
#include "match/SpawnController.h"
#include "match/TileMaker.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "server/EmbeddedBackendClient.h"
#include "ui/UIManager.h"
#include "units/CharacterState.h"

namespace {
bool Until(World& world, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        world.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}
}  // namespace

TEST(MatchBackendLink, ACampaignWinIsReportedWithItsProgressAndPaid) {
    Log::SetSink({});
    PreferenceStore::SetDefault(PreferenceStore::InMemory());
    std::string pattern = (std::filesystem::temp_directory_path() / "brelvak-match-XXXXXX").string();
    std::filesystem::path dir = mkdtemp(pattern.data());
    std::string error;
    auto backend = EmbeddedBackendClient::Open((dir / "backend.db").string(), Resources::ContentRoot() + "/title", ServiceSettings{}, &error);
    ASSERT_TRUE(backend) << error;
    BackendClient::SetCurrent(backend.get());
    {
        World world(0.05f);
        BattlefieldMap::RegisterScenes(world);
        IngameScene::Register(world);
        GameObject* managers = world.CreateObject("Managers");
        world.DontDestroyOnLoad(managers);
        managers->AddComponent<OptionManager>();
        managers->AddComponent<UnitDataManager>();
        auto* campaigns = managers->AddComponent<CampaignDataManager>();
        auto* inter = managers->AddComponent<InterSceneDataManager>();
        managers->AddComponent<UIManager>();
        auto* client = managers->AddComponent<ServerNetworkManager>();
        client->AuthKey = "match-device";
        bool signedIn = false;
        client->Login([&] { signedIn = true; }, nullptr);
        ASSERT_TRUE(Until(world, [&] { return signedIn; }));
        const int coinsBefore = client->coin;
        ASSERT_EQ(client->tutorialCampaignProgress(), -1);

        campaigns->SetCurrentCamp(CampaignType::TUTORIAL);
        campaigns->SetCurrentCampaignIndex(0);
        inter->CurrentBattleType = BattleType::CAMPAIGN;
        inter->campaignType = CampaignType::TUTORIAL;
        inter->currentCampaignIdx = 0;
        world.LoadSceneNow(IngameScene::kName);
        IngameController* match = world.Instance<IngameController>();
        ASSERT_TRUE(match);
        ASSERT_TRUE(match->startReporter);  // the scene connected it to the backend client
        ASSERT_TRUE(Until(world, [&] { return world.Instance<CampaignController>()->IsSetUp(); }));

        SpawnController* spawn = world.Instance<SpawnController>();
        spawn->currentSelectedCamp = Camp::ALLIANCE;
        spawn->CurrentSelectedUnitId = "CharacterHumanFootMan";
        spawn->AddOnBoard(BattleSetup::Board(world, BattleSetup::kTeam1Touchable)->TileInfoAt(4, 8), 1);
        ASSERT_TRUE(match->TryStartBattle());
        for (CharacterState* enemy : *world.Instance<CharacterListModel>()->Team2CharacterList()) enemy->ReceiveDeadlyDamage();
        ASSERT_TRUE(Until(world, [&] { return match->isResultDecided; }));
        EXPECT_EQ(match->team1Result, BattleResultType::WIN);
        EXPECT_EQ(client->tutorialCampaignProgress(), 0);  // advanced before the report
        ASSERT_TRUE(Until(world, [&] { return client->coin != coinsBefore; }));
        EXPECT_EQ(client->coin, coinsBefore + 200);  // the first clear of a battle
        EXPECT_EQ(client->tutorialCampaignProgress(), 0);
    }
    BackendClient::SetCurrent(nullptr);
    backend.reset();
    PreferenceStore::SetDefault(nullptr);
    std::filesystem::remove_all(dir);
}
