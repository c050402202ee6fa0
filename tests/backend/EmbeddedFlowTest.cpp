// ServerNetworkManager over the embedded backend with the shipped title: a player's first
// session from sign-in through a purchase, a multiplayer match the backend fights again, and the
// leaderboard.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TempFolder.h"
#include "app/OptionManager.h"
#include "backend/ServerNetworkManager.h"
#include "backend/SocialPlatformManager.h"
#include "data/StringCompressor.h"
#include "data/UnitDataManager.h"
#include "match/BattleRecord.h"
#include "match/SimVersion.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Resources.h"
#include "platform/SocialService.h"
#include "platform/World.h"
#include "server/BackendClientFactory.h"
#include "server/EloRating.h"

namespace {

// Both tests start a manager call with a callback that sets a local variable, then step the world
// through Until until that variable changes. The embedded backend and the social service are both
// given the same temporary folder, so an account lasts as long as the fixture, even when the
// backend object is replaced.
struct EmbeddedFlow : ::testing::Test {
    std::shared_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
    World world{0.1f};
    TempFolder folder{"brelvak-flow"};
    std::filesystem::path dir = folder.Path();
    std::unique_ptr<WireBackendClient> backend;
    std::unique_ptr<SocialService> social;
    ServerNetworkManager* manager = nullptr;
    UnitDataManager* units = nullptr;

    void SetUp() override {
        Log::SetSink({});
        // Lines from an earlier test would otherwise count in the log check that ends the second
        // test.
        Log::Clear();
        PreferenceStore::SetDefault(prefs);
        social = std::make_unique<SocialService>(SocialService::Options{dir.string(), {}});
        // Stands in for a sign-in screen: it creates a fixed account at once and reports true only
        // for Ok.
        social->SetCredentialPrompt([this](std::function<void(bool)> done) {
            social->CreateAccount("flow-player", "flow password",
                                  [done](SocialService::SignInResult r) { done(r == SocialService::SignInResult::Ok); });
        });
        std::string error;
        backend = MakeBackendClient("", dir.string(), Resources::ContentRoot() + "/title", social.get(), &error);
        // A failed assertion here skips the test body, but TearDown still runs, so it has to cope
        // with a null backend.
        ASSERT_TRUE(backend) << error;
        BackendClient::SetCurrent(backend.get());
        SocialService::SetCurrent(social.get());
        GameObject* managers = world.CreateObject("Managers");
        managers->AddComponent<OptionManager>();
        units = managers->AddComponent<UnitDataManager>();
        manager = managers->AddComponent<ServerNetworkManager>();
        managers->AddComponent<SocialPlatformManager>();
        manager->AuthKey = "flow-device";
    }
    void TearDown() override {
        BackendClient::SetCurrent(nullptr);
        SocialService::SetCurrent(nullptr);
        // Members are destroyed in reverse order, which would end the social service before the
        // backend that was given a pointer to it. Resetting the backend here keeps the service
        // alive longer than its user.
        backend.reset();
        PreferenceStore::SetDefault(nullptr);
    }
    // Steps until `done` holds; false after 30 s of real time.
    bool Until(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The condition is tested before the deadline, so one that already holds needs no step,
        // and one met by the last step still counts even if time has run out.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world.Step();
            // The short pause keeps the loop from spinning and lets work on other threads proceed.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
};

}  // namespace

TEST_F(EmbeddedFlow, AFirstSessionFromSignInToTheLeaderboard) {
    // "none" means no answer yet. Success stores an empty text and failure its reason, so the wait
    // ends either way and the check after it prints the reason.
    std::string outcome = "none";
    manager->Login([&] { outcome = ""; }, [&](const std::string& r) { outcome = r; });
    ASSERT_TRUE(Until([&] { return outcome != "none"; }));
    ASSERT_EQ(outcome, "");
    // The folder is fresh, so these are a new account's values. The 1000 coins are also the
    // baseline for the purchase check further down.
    EXPECT_EQ(manager->coin, 1000);
    EXPECT_EQ(manager->adTicket, 5);
    EXPECT_EQ(manager->dailyRewadTicktet, 1);
    EXPECT_EQ(manager->freeCoin, 200);
    EXPECT_EQ(manager->tier, 12);
    UnitModel* peon = units->FindUnitModel(Camp::HORDE, "CharacterOrcPeon");
    ASSERT_TRUE(peon);
    EXPECT_TRUE(peon->isPossessed);
    EXPECT_EQ(peon->level, 1);
    // At level 1 the next upgrade is priced one tier above the unit's default tier.
    EXPECT_EQ(peon->priceToUpgrade, manager->PriceOfTier(manager->defaultTierOfUnitList.at("CharacterOrcPeon") + 1));

    // buy an upgrade, then the inventory shows it
    std::optional<std::string> reason;
    // The answer's text is not checked, only that it came. The refreshed inventory is what shows
    // whether the purchase worked.
    manager->PurchaseOrLevelupUnit(
        "CharacterOrcPeon", false, [&](const std::string& r) { reason = r; }, nullptr);
    ASSERT_TRUE(Until([&] { return reason.has_value(); }));
    bool refreshed = false;
    manager->GetInventory([&] { refreshed = true; }, nullptr);
    ASSERT_TRUE(Until([&] { return refreshed; }));
    // The pointer was fetched before the refresh, so this also requires GetInventory to update the
    // existing UnitModel in place.
    EXPECT_EQ(peon->level, 2);
    EXPECT_LT(manager->coin, 1000);

    // a multiplayer match against the built-in opponent the backend hands out, reported with the
    // battle's record: one peon does not beat a built-in army, and the backend's result counts
    bool started = false;
    manager->ReportGameStart(
        true, [&] { started = true; }, nullptr);
    ASSERT_TRUE(Until([&] { return started; }));
    ASSERT_TRUE(manager->enemyMultiplayLog);
    EXPECT_FALSE(manager->enemyMultiplayLog->deploymentList.empty());
    const BattleStartInfo& info = manager->battleStartInfo;
    // The record below copies these values, so they are checked first. A missing seed or map would
    // otherwise only show up later as a wrong match result.
    ASSERT_GE(info.seed, 0);
    ASSERT_GE(info.map, 1);
    EXPECT_EQ(info.simVersion, SimVersion::Current());
    EXPECT_EQ(info.contentHash, SimVersion::ContentHash());
    MultiplayLogModel mine;
    mine.deploymentList.push_back({"CharacterOrcPeon", 2, 3, 1, 2.5f, 0.0f});
    BattleRecord record;
    record.simVersion = info.simVersion;
    record.contentHash = info.contentHash;
    record.seed = info.seed;
    record.map = info.map;
    record.battleType = BattleType::MULTIPLAYER;
    // The log and the record must describe the same army, since both are sent in one report.
    record.deploymentList = mine.deploymentList;
    record.result = "WIN";  // claimed
    std::optional<GameCompleteReportResultData> result;
    manager->ReportGameCompleteMultiplayer(
        true, 1500, StringCompressor::CompressString(mine.ToJson()), record.ToCompressed(),
        [&](const GameCompleteReportResultData& r) { result = r; }, nullptr);
    ASSERT_TRUE(Until([&] { return result.has_value(); }));
    // 1500 after a loss against the built-in opponent's own rating
    const int lostElo = EloRating::Updated(1500, manager->enemyMultiplayLog->playerElo, false, 32);
    EXPECT_EQ(result->rewardCoin, 20);
    EXPECT_EQ(result->currentElo, lostElo);
    EXPECT_EQ(manager->elo, lostElo);  // the rank was read again before the answer

    bool named = false;
    manager->SetPlayerName(
        "Knight", [&] { named = true; }, nullptr);
    ASSERT_TRUE(Until([&] { return named; }));
    bool board = false;
    manager->GetLeaderBoardData([&] { board = true; }, nullptr);
    ASSERT_TRUE(Until([&] { return board; }));
    // This account is the only one in the fresh folder, so a single entry also shows that the
    // built-in opponent is not ranked. The assertion guards the index on the next line.
    ASSERT_EQ(manager->GetRankingData().size(), 1u);
    EXPECT_EQ(manager->GetRankingData()[0], std::make_pair(*manager->nickName, lostElo));
    EXPECT_EQ(manager->UserRank(), 1);
}

TEST_F(EmbeddedFlow, AGuestBindsThePlatformAccountAndSignsInWithItNextTime) {
    std::string outcome = "none";
    manager->Login([&] { outcome = ""; }, [&](const std::string& r) { outcome = r; });
    ASSERT_TRUE(Until([&] { return outcome != "none"; }));
    // Copied by value, because the second login may write the manager's field again and the last
    // comparison needs the guest's identifier.
    std::string guestId = *manager->backendPlayerId;

    bool platform = false;
    SocialPlatformManager::Instance()->LoginSocialService([&] { platform = true; }, nullptr);
    // The link below reads UserId() as its key at the moment of the call, so the platform sign-in
    // has to be finished first.
    ASSERT_TRUE(Until([&] { return platform; }));
    bool linked = false;
    manager->LinkAccountWithCustomAuthkey(
        social->UserId(), [&] { linked = true; }, nullptr);
    ASSERT_TRUE(Until([&] { return linked; }));

    // the next run signs in through the platform and reaches the same account
    backend.reset();
    std::string error;
    // The old client is destroyed before this call. Plain assignment would build the new one first
    // and have two backends open on the same folder.
    backend = MakeBackendClient("", dir.string(), Resources::ContentRoot() + "/title", social.get(), &error);
    ASSERT_TRUE(backend) << error;
    // The new client must be made current before the world steps again, because the previous one
    // no longer exists.
    BackendClient::SetCurrent(backend.get());
    // Without this change of mode the second Login would not go through the platform, and matching
    // identifiers would prove nothing about the link.
    OptionManager::Instance()->SaveLoginMode(OptionManager::LoginModeType::PLATFORM_DEFAULT);
    outcome = "none";
    manager->Login([&] { outcome = ""; }, [&](const std::string& r) { outcome = r; });
    ASSERT_TRUE(Until([&] { return outcome != "none"; }));
    EXPECT_EQ(outcome, "");
    // Equal identifiers show that the link outlived the first backend object and that the platform
    // login did not open a second account.
    EXPECT_EQ(*manager->backendPlayerId, guestId);
    // The platform user identifier serves as a login key here, so it must not appear in any log
    // line.
    EXPECT_FALSE(Log::Contains(social->UserId()));
}
