// The link between a match and the backend client: what the reports send and hand back, over a
// scripted backend; and a whole campaign match against the embedded backend: the start report, the
// battle, the result report with the advanced progress and the battle's record, and the coins it pays.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "FakeBackendClient.h"
#include "TempFolder.h"
#include "app/IngameController.h"
#include "app/IngameScene.h"
#include "app/MatchBackendLink.h"
#include "app/OptionManager.h"
#include "backend/ServerNetworkManager.h"
#include "data/CampaignDataManager.h"
#include "data/UnitDataManager.h"
#include "match/BattleRules.h"
#include "match/BattleSetup.h"
#include "match/BattlefieldMap.h"
#include "match/CampaignController.h"
#include "match/CharacterListModel.h"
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
// Steps the world until the condition holds, for at most 60 s of real time, however much time
// passes inside the world. The condition is tested before the first step, so one that already
// holds returns true without moving the world. The short sleep keeps the loop from spinning at
// full speed while an answer is outstanding.
bool Until(World& world, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        world.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// A world with the managers the link needs and a match controller, but no battle scene: the tests
// call the controller's reporters directly and look at what reaches the scripted backend.
struct LinkFixture : ::testing::Test {
    World world{0.1f};
    FakeBackendClient backend;
    ServerNetworkManager* client = nullptr;
    InterSceneDataManager* inter = nullptr;
    IngameController* match = nullptr;

    void SetUp() override {
        Log::SetSink({});
        PreferenceStore::SetDefault(PreferenceStore::InMemory());
        // The current backend and the default preference store are global and this one points at a
        // fixture member, so TearDown has to clear it before the member is destroyed.
        BackendClient::SetCurrent(&backend);
        GameObject* managers = world.CreateObject("Managers");
        managers->AddComponent<OptionManager>();
        managers->AddComponent<UnitDataManager>();
        inter = managers->AddComponent<InterSceneDataManager>();
        client = managers->AddComponent<ServerNetworkManager>();
        match = world.CreateObject("Match")->AddComponent<IngameController>();
        match->autoSetUp = false;
        // Fills in the match's startReporter and resultReporter, which the tests then call. It
        // takes references to all three objects, so they must exist by now.
        MatchBackendLink::Connect(*match, *client, *inter);
        // The rating here equals the current_elo of the gameComplete answer below, so the client
        // ends at 1490 whichever of the two is applied last.
        backend.functions["rankOfPlayer"].functionResult = {{"rank", 12}, {"elo", 1490}};
    }
    void TearDown() override {
        BackendClient::SetCurrent(nullptr);
        PreferenceStore::SetDefault(nullptr);
    }
    // A fixed number of steps instead of a condition, which also gives a callback that must not
    // come the time to show up.
    void Run() {
        for (int i = 0; i < 30; ++i) world.Step();
    }
};

}  // namespace

TEST_F(LinkFixture, TheStartHandsTheSeedMapAndVersionsToTheMatch) {
    backend.functions["gameStart"].functionResult = {
        {"previous_play_log", ""}, {"battle_seed", 424242}, {"battle_map", 2}, {"sim_version", "3"}, {"content_hash", "c0ffee"}};
    std::optional<BattleStartInfo> handed;
    // No failure callback is given: a refused start would leave the optional empty and stop the
    // test at the assertion, before it is dereferenced.
    match->startReporter(
        true, [&](const BattleStartInfo& info) { handed = info; }, nullptr);
    Run();
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->seed, 424242);
    EXPECT_EQ(handed->map, 2);
    EXPECT_EQ(handed->simVersion, "3");
    EXPECT_EQ(handed->contentHash, "c0ffee");
    // The client keeps the start info as well as handing it on.
    EXPECT_EQ(client->battleStartInfo.seed, 424242);

    // The successful gameStart answer is still scripted from above; the failure entry takes
    // precedence over it. The last field of the error is the message key the failure callback
    // receives.
    backend.failures["fn:gameStart"] = {409, "update_required", "UI.Message.update_required"};
    std::optional<std::string> told;
    match->startReporter(
        false, [&](const BattleStartInfo&) { FAIL() << "no start"; }, [&](const std::string& key) { told = key; });
    Run();
    EXPECT_EQ(told, "UI.Message.update_required");
}

TEST_F(LinkFixture, TheResultReportCarriesTheRecordOfCampaignAndMultiplayerBattles) {
    BattleRecord record;
    record.seed = 77;
    record.deploymentList = {{"CharacterHumanFootMan", 1, 4, 8, 2.5f, 0.0f}};
    record.result = "WIN";
    inter->campaignType = CampaignType::ALLIANCE;
    inter->currentCampaignIdx = 4;
    struct Case {
        BattleType type;
        bool carriesRecord;
    } cases[] = {{BattleType::CAMPAIGN, true}, {BattleType::MULTIPLAYER, true}, {BattleType::SANDBOX, false}};
    // One record serves all three cases with just its battle type changed, so what differs in the
    // reports comes from the type and the outcome.
    for (const Case& c : cases) {
        record.battleType = c.type;
        BattleResult result;
        result.battleType = c.type;
        result.didWin = c.type != BattleType::SANDBOX;
        bool done = false;
        backend.functions["gameComplete"].functionResult = {{"reward_coin", 50}, {"current_elo", 1490}};
        match->resultReporter(
            result, record, [&] { done = true; }, nullptr);
        Run();
        EXPECT_TRUE(done) << int(c.type);
        const auto& sent = *backend.functionArgs["gameComplete"];
        EXPECT_EQ(sent["fightResultMode"], int(c.type));
        // The sandbox report must leave the field out altogether, not send it empty.
        EXPECT_EQ(sent.contains("fightResultBattleRecord"), c.carriesRecord) << int(c.type);
        if (c.carriesRecord) {
            // The record travels as text. Reading it back and comparing it whole catches a field
            // that is lost or altered on the way, the battle type of this case included.
            auto back = BattleRecord::FromText(sent["fightResultBattleRecord"].get<std::string>(), nullptr);
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, record);
        }
    }
    EXPECT_EQ(client->elo, 1490);  // the answer refreshed the rating

    // an outdated game is told so; any other refusal tells nothing particular
    const std::pair<BackendError, std::string> failures[] = {
        {{409, "update_required", "UI.Message.update_required"}, "UI.Message.update_required"},
        {{400, "invalid_request", "gameComplete: battle record seed 1 is not the seed handed out"}, ""},
    };
    for (const auto& [error, key] : failures) {
        backend.failures["fn:gameComplete"] = error;
        std::optional<std::string> told;
        BattleResult result;
        result.battleType = BattleType::MULTIPLAYER;
        match->resultReporter(
            result, record, [] { FAIL() << "no success"; }, [&](const std::string& k) { told = k; });
        Run();
        // An optional that was never filled equals no string, so this also proves that the failure
        // callback ran.
        EXPECT_EQ(told, key);
    }
}

TEST(MatchBackendLink, ACampaignWinIsReportedWithItsProgressAndPaid) {
    Log::SetSink({});
    PreferenceStore::SetDefault(PreferenceStore::InMemory());
    TempFolder folder("brelvak-match");
    const std::filesystem::path& dir = folder.Path();
    std::string error;
    auto backend = EmbeddedBackendClient::Open((dir / "backend.db").string(), Resources::ContentRoot() + "/title", ServiceSettings{},
                                               &error);
    ASSERT_TRUE(backend) << error;
    BackendClient::SetCurrent(backend.get());
    {
        // The world has its own scope so that it is destroyed while the backend its managers use
        // is still open.
        World world(0.05f);
        BattlefieldMap::RegisterScenes(world);
        IngameScene::Register(world);
        GameObject* managers = world.CreateObject("Managers");
        // Loading the battle scene must not destroy the managers, since the pointers to them are
        // used until the end of the test.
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
        // Read after the login, so the later difference is the battle's pay alone.
        const int coinsBefore = client->coin;
        // Progress is the index of the last battle cleared: -1 before any, and 0 once battle 0 is
        // won.
        ASSERT_EQ(client->tutorialCampaignProgress(), -1);

        // The campaign battle is chosen in both managers before the scene loads.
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
        // AddOnBoard is given just a tile and a team, so the camp and unit have to be selected
        // first.
        spawn->currentSelectedCamp = Camp::ALLIANCE;
        spawn->CurrentSelectedUnitId = "CharacterHumanFootMan";
        spawn->AddOnBoard(BattleSetup::Board(world, BattleRules::kTeam1Touchable)->TileInfoAt(4, 8), 1);
        ASSERT_TRUE(match->TryStartBattle());
        // Killing the whole enemy team at once decides the battle as a win without depending on
        // how the fight would go.
        for (CharacterState* enemy : *world.Instance<CharacterListModel>()->Team2CharacterList()) enemy->ReceiveDeadlyDamage();
        ASSERT_TRUE(Until(world, [&] { return match->isResultDecided; }));
        EXPECT_EQ(match->team1Result, BattleResultType::WIN);
        EXPECT_EQ(client->tutorialCampaignProgress(), 0);  // advanced before the report
        // The coins arrive with the backend's answer, some steps after the result is decided, so
        // they have to be waited for.
        ASSERT_TRUE(Until(world, [&] { return client->coin != coinsBefore; }));
        EXPECT_EQ(client->coin, coinsBefore + 200);  // the first clear of a battle
        // Checked again after the answer: the reported progress must neither be undone nor counted
        // a second time.
        EXPECT_EQ(client->tutorialCampaignProgress(), 0);
    }
    // The global pointer is cleared before the client it refers to is destroyed.
    BackendClient::SetCurrent(nullptr);
    backend.reset();
    PreferenceStore::SetDefault(nullptr);
}
