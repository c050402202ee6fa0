/*
 * Runs the game's network manager against a fake backend and checks both what it asks for and what
 * it keeps afterwards. The fixture registers the fake as the current backend client, builds a
 * small unit catalogue and adds the manager to a world. A test sets answers, failures or delays on
 * the fake, calls the manager, then steps the world so that the answers arrive and the callbacks
 * run. The assertions read the manager's fields, the calls and arguments the fake recorded, and
 * the log. Cases inside one test share the same fake and manager, so leftovers from one case must
 * be cleared before the next.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "FakeBackendClient.h"
#include "app/OptionManager.h"
#include "backend/AppVersion.h"
#include "backend/PendingResultReport.h"
#include "backend/ServerNetworkManager.h"
#include "data/StringCompressor.h"
#include "data/UnitDataManager.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"

namespace {

using nlohmann::json;

// Only the id is filled in; ownership, level and upgrade price keep their defaults until the
// manager's unit pass writes them.
UnitModel Unit(const std::string& id) {
    UnitModel m;
    m.characterId = id;
    return m;
}

// The three raw pointers are set in SetUp and never deleted here, so they are only good while the
// world lives. The tests work on these same objects, which is how a value set by hand on the
// manager shows up in its next request.
struct ManagerFixture : ::testing::Test {
    std::shared_ptr<PreferenceStore> prefs = PreferenceStore::InMemory();
    World world{0.1f};
    FakeBackendClient backend;
    ServerNetworkManager* manager = nullptr;
    OptionManager* options = nullptr;
    UnitDataManager* units = nullptr;

    void SetUp() override {
        // An emptied log keeps lines of an earlier test from satisfying a Log::Contains check in
        // this one.
        Log::SetSink({});
        Log::Clear();
        // The default store and the current backend are registered before any component is added,
        // so a component that looks them up as it starts finds the ones of this test.
        PreferenceStore::SetDefault(prefs);
        BackendClient::SetCurrent(&backend);
        GameObject* managers = world.CreateObject("Managers");
        options = managers->AddComponent<OptionManager>();
        units = managers->AddComponent<UnitDataManager>();
        // The order inside the lists matters: the unit pass test reaches the peasant as human 0
        // and the knight as human 1.
        UnitCatalogue catalogue;
        catalogue.humanUnitList = {Unit("CharacterHumanPeasant"), Unit("CharacterHumanKnight")};
        catalogue.monsterUnitList = {Unit("CharacterOrcPeon")};
        catalogue.epicUnitList = {Unit("CharacterEpicDragon")};
        units->SetCatalogue(catalogue);
        manager = managers->AddComponent<ServerNetworkManager>();
        manager->AuthKey = "device-secret-key-1234";
        // The two raw strings join into one JSON text. The start tiers differ on purpose: 1 for
        // the peasant and the peon, 3 for the knight and 6 for the dragon, so levels counted from
        // the start tier can be told from plain tiers.
        backend.titleData = {{"start_tier",
                              R"({"items":[{"key":"CharacterHumanPeasant","value":1},{"key":"CharacterHumanKnight","value":3},)"
                              R"({"key":"CharacterOrcPeon","value":1},{"key":"CharacterEpicDragon","value":6}]})"}};
        // Tier t costs t * 100, so a price names its tier: 700 can only come from tier 7. The
        // number is padded to two digits, as in price_tier_05, because the manager takes no other
        // form.
        for (int t = 1; t <= 20; ++t) backend.titleData[fmt::format("price_tier_{:02}", t)] = std::to_string(t * 100);
        backend.functions["rankOfPlayer"].functionResult = {
            {"rank", 12}, {"elo", 1500}, {"reset", "2024-03-18T00:00:00Z"}, {"version", 2828}};
    }
    // The fake is a member of the fixture and dies with it, so the global pointer to it has to be
    // cleared first.
    void TearDown() override {
        PreferenceStore::SetDefault(nullptr);
        BackendClient::SetCurrent(nullptr);
    }

    // Requests are answered over later frames, and a sign-in chains several of them. Thirty steps
    // cover the whole chain, including the answer that one test holds back for five frames.
    void Run() {
        for (int i = 0; i < 30; ++i) world.Step();
    }
    // Signs in and returns the failure reason, or "" on success.
    std::string Login() {
        // "none" survives when neither callback ran, so a sign-in that hangs is not mistaken for
        // success, which is the empty string. The callbacks hold this local by reference, so they
        // have to run before the method returns.
        std::string outcome = "none";
        manager->Login([&] { outcome = ""; }, [&](const std::string& reason) { outcome = reason; });
        Run();
        return outcome;
    }
};

}  // namespace

TEST_F(ManagerFixture, LoginReadsStateTitleCatalogueRankAndInventoryInThatOrder) {
    backend.readOnlyData = {{"tier_CharacterHumanKnight", "3"}};
    EXPECT_EQ(manager->EloRefreshDateText(), "0001-01-01");  // before the first reset is known
    ASSERT_EQ(Login(), "");
    EXPECT_EQ(backend.titleId, "brelvak");
    // The title data has no entry of its own in this list, yet the start tiers and prices checked
    // below are known after the sign-in.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"SignInWithDeviceId", "ReadCatalog", "fn:rankOfPlayer", "ReadInventory",
                                                       "ReadPlayerReadOnlyData"}));
    EXPECT_EQ(backend.signInKey, "device-secret-key-1234");
    EXPECT_EQ(*manager->backendPlayerId, "PLAYER-1");
    // The fixture sets no balances, so 300 and 1000 are the ones the fake starts with.
    EXPECT_EQ(manager->freeCoin, 300);
    EXPECT_EQ(manager->coin, 1000);
    EXPECT_EQ(manager->tier, 12);
    EXPECT_EQ(manager->eloVersion, 2828);
    EXPECT_EQ(manager->EloRefreshDateText(), "2024-03-18");
    EXPECT_EQ(manager->defaultTierOfUnitList.at("CharacterHumanKnight"), 3);
    EXPECT_EQ(manager->PriceOfTier(5), 500);
    // no display name: a bare tail, not sent to the service
    ASSERT_TRUE(manager->nickName);
    // Five characters are the hash sign and a four-digit tail with no name in front, which is why
    // the name without its tail is empty.
    EXPECT_EQ(manager->nickName->size(), 5u);
    EXPECT_EQ((*manager->nickName)[0], '#');
    EXPECT_EQ(manager->NickNameWithoutTail(), "");
    EXPECT_EQ(backend.lastDisplayName, "");
    // missing progress keys leave the defaults
    EXPECT_EQ(manager->humanCampaignProgress(), -1);
    EXPECT_TRUE(Log::Contains("ServerNetworkManager.Login: the guest of this device"));
    EXPECT_TRUE(Log::Contains("   >>>>>> id: PLAYER-1"));
    // The player id may be logged, but the key that signs the device in must not be.
    EXPECT_FALSE(Log::Contains("device-secret-key-1234"));

    // signed in: a second Login succeeds at once, without any call
    size_t callsBefore = backend.calls.size();
    bool again = false;
    // There is no Run after this call: the callback has to fire inside Login itself. The null
    // failure callback must be accepted too.
    manager->Login([&] { again = true; }, nullptr);
    EXPECT_TRUE(again);
    EXPECT_EQ(backend.calls.size(), callsBefore);
}

TEST_F(ManagerFixture, LoginModePlatformSignsInWithTheCustomId) {
    // The saved mode picks the sign-in call, so it has to be stored before Login. The same AuthKey
    // field then carries the platform user's id instead of the device key.
    options->SaveLoginMode(OptionManager::LoginModeType::PLATFORM_DEFAULT);
    manager->AuthKey = "local-platform-user";
    backend.signInResult.displayName = "Knight#1234";
    // These entries arrive with the sign-in answer itself, while backend.readOnlyData is left
    // unset. The progress of 4 has to outlive the later read of the read-only data, which does not
    // carry it.
    backend.signInResult.readOnlyData = {{"progress_campaign_human", "4"}, {"daily_reward_count", "7"}};
    ASSERT_EQ(Login(), "");
    EXPECT_EQ(backend.calls[0], "SignInWithCustomId");
    EXPECT_TRUE(Log::Contains("ServerNetworkManager.Login: Custom for Generic Social Platform"));
    EXPECT_FALSE(Log::Contains("local-platform-user"));
    EXPECT_EQ(manager->NickNameWithoutTail(), "Knight");
    EXPECT_EQ(manager->humanCampaignProgress(), 4);
    EXPECT_EQ(manager->dailyCount, 7);
    // The stored count stays at 7 while DailyCount() gives the reduced 2. The daily reward request
    // sends the stored one, so the two must not be swapped.
    EXPECT_EQ(manager->DailyCount(), 2);
}

// Maintenance is weighed before the version: the third case breaks both rules and reports only
// maintenance. A value of "0" or a missing key means no maintenance, and without a minimum even
// version 0.0 gets in. An app at 1.2 is below a minimum of 1.2.0, because a missing part ranks
// lower than a zero.
TEST_F(ManagerFixture, VersionAndMaintenanceDecideTheSignIn) {
    struct Case {
        std::optional<std::string> minVersion, maintenance;
        std::string appVersion, outcome;
    } cases[] = {
        {"1.3", std::nullopt, "1.2.9", "below_min_version"},
        {"1.3", std::nullopt, "1.3.0", ""},
        {"1.3", "1", "1.2.9", "in_maintenence"},
        {"1.3", "0", "1.3", ""},
        {std::nullopt, std::nullopt, "0.0", ""},
        {"1.2.0", std::nullopt, "1.2", "below_min_version"},
    };
    for (const Case& c : cases) {
        // While the fake still counts as signed in, Login would succeed at once and never look at
        // the versions of this case.
        backend.signedIn = false;
        backend.calls.clear();
        // Both keys are erased first, since a case without a minimum or a maintenance flag would
        // otherwise inherit the one before it.
        backend.titleData.erase("min_version");
        backend.titleData.erase("in_maintenance");
        if (c.minVersion) backend.titleData["min_version"] = *c.minVersion;
        if (c.maintenance) backend.titleData["in_maintenance"] = *c.maintenance;
        manager->applicationVersion = c.appVersion;
        EXPECT_EQ(Login(), c.outcome) << c.appVersion << " against " << c.minVersion.value_or("none");
        // a refused sign-in reads nothing more; the refocus check repeats the same rule
        if (!c.outcome.empty()) {
            // The single call is the sign-in, so the refusal is decided from its answer, before
            // the catalogue is read.
            EXPECT_EQ(backend.calls.size(), 1u);
        }
        std::string refocus = "none";
        manager->GetTitleData([&] { refocus = ""; }, [&](const std::string& r) { refocus = r; });
        Run();
        EXPECT_EQ(refocus, c.outcome);
    }
    // A version needs two to four parts and none may be negative. The three texts below have one
    // part, five parts and a negative part, and each gives no version instead of a guessed one.
    EXPECT_LT(AppVersion::Parse("1.2")->Compare(*AppVersion::Parse("1.2.0")), 0);
    EXPECT_FALSE(AppVersion::Parse("1"));
    EXPECT_FALSE(AppVersion::Parse("1.2.3.4.5"));
    EXPECT_FALSE(AppVersion::Parse("1.-2"));
}

TEST_F(ManagerFixture, FailuresOfTheSignInStepsReportNetwork) {
    for (const char* step : {"SignInWithDeviceId", "ReadCatalog", "fn:rankOfPlayer", "ReadInventory", "ReadPlayerReadOnlyData"}) {
        backend.signedIn = false;
        // Assigning the whole map drops the failure of the previous step, so just one step fails
        // in each round and the steps before it go through.
        backend.failures = {{step, BackendError{0, "network", std::string("no answer for ") + step}}};
        EXPECT_EQ(Login(), "network") << step;
        // The callback gets only the word "network"; the detail goes to the log. The step's name
        // is part of the message, so a line from an earlier round cannot match.
        EXPECT_TRUE(Log::Contains(std::string("no answer for ") + step));
    }
}

TEST_F(ManagerFixture, TitleDataKeysNeedTwoDigitsAfterThePricePrefix) {
    // This replaces all title data of the fixture, start tiers included, and the sign-in must
    // still succeed. If the one-digit key were taken for tier 5, the price could come out as 999
    // instead of 300.
    backend.titleData = {{"price_tier_05", "300"}, {"price_tier_5", "999"}, {"news_link", "https://news"}};
    ASSERT_EQ(Login(), "");
    EXPECT_EQ(manager->PriceOfTier(5), 300);
    EXPECT_EQ(manager->tierToPriceList.count("price_tier_5"), 0u);
    EXPECT_EQ(manager->newsLink, "https://news");
}

// A unit with an entry has level = tier - start tier + 1 and pays the price of the next tier. The
// knight at 6 with a start of 3 gets 6 - 3 + 1 = 4 and the price of tier 7, which is 700.
// Ownership and level are written separately: the dragon keeps the flag set by hand and still gets
// level 0.
TEST_F(ManagerFixture, TheUnitPassWritesOwnershipLevelAndPriceFromTheReadOnlyData) {
    ASSERT_EQ(Login(), "");
    units->EpicUnitList()[0].isPossessed = true;  // an absent entry leaves ownership as it was
    // The entries are handed straight to the pass, so the result does not depend on what the fake
    // holds as read-only data.
    manager->CheckUnitPurchasedAndLevel({{"tier_CharacterHumanKnight", "6"}, {"tier_CharacterHumanPeasant", "1"}});
    struct Case {
        UnitModel& unit;
        bool possessed;
        int level, price;
    } cases[] = {
        {units->HumanUnitList()[0], true, 1, 200},    // entry equal to its start tier: level 1, price of tier 2
        {units->HumanUnitList()[1], true, 4, 700},    // three tiers above its start of 3: level 4, price of tier 7
        {units->MonsterUnitList()[0], true, 1, 200},  // start-owned without an entry: level 1, price of start + 1
        {units->EpicUnitList()[0], true, 0, 600},     // not owned: level 0, price of its start tier
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.unit.isPossessed, c.possessed) << c.unit.characterId;
        EXPECT_EQ(c.unit.level, c.level) << c.unit.characterId;
        EXPECT_EQ(c.unit.priceToUpgrade, c.price) << c.unit.characterId;
    }
}

TEST_F(ManagerFixture, PartialAnswersLeaveTheirFieldsAlone) {
    ASSERT_EQ(Login(), "");
    backend.balances = {{"CO", 50}};
    // A value other than zero is set by hand, because the balances name only "CO" and a wrong
    // reset to zero would otherwise go unseen.
    manager->adTicket = 3;
    manager->GetInventory(nullptr, nullptr);
    backend.functions["rankOfPlayer"].functionResult = {{"rank", 9}, {"elo", 1580}};
    // Both requests are under way before the single Run. The answer has no "version", so the 2828
    // from the sign-in must stay.
    manager->GetRank(nullptr, nullptr);
    Run();
    EXPECT_EQ(manager->coin, 50);
    EXPECT_EQ(manager->adTicket, 3);
    EXPECT_EQ(manager->tier, 9);
    EXPECT_EQ(manager->elo, 1580);
    EXPECT_EQ(manager->eloVersion, 2828);
}

TEST_F(ManagerFixture, EconomyCallsPassTheServersWordOn) {
    ASSERT_EQ(Login(), "");
    struct Case {
        json answer;
        bool ok;
        std::optional<std::string> reason;
    } cases[] = {
        {{{"result", true}, {"reason", "UI.Message.unit_upgraded"}}, true, "UI.Message.unit_upgraded"},
        {{{"result", false}, {"reason", "UI.Message.not_enough_coin"}}, false, "UI.Message.not_enough_coin"},
        {{{"reason", "UI.Message.max_level"}}, false, "UI.Message.max_level"},  // no "result": refused
    };
    for (const Case& c : cases) {
        backend.functions["upgradeUnit"].functionResult = c.answer;
        // Empty optionals tell a missing callback from a refusal: ok stays without a value if the
        // manager never answers.
        std::optional<bool> ok;
        std::optional<std::string> reason;
        manager->PurchaseOrLevelupUnit(
            "CharacterHumanKnight", false,
            [&](const std::string& r) {
                ok = true;
                reason = r;
            },
            [&](const std::optional<std::string>& r) {
                ok = false;
                reason = r;
            });
        Run();
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(reason, c.reason);
    }
    // An ordered_json compares its members in order, so this pins the order of the keys as well as
    // their values.
    EXPECT_EQ(*backend.functionArgs["upgradeUnit"], (nlohmann::ordered_json{{"targetUnit", "CharacterHumanKnight"}, {"isFree", false}}));
    backend.failures["fn:upgradeUnit"] = {0, "network", "gone"};
    // The placeholder makes the check below mean something: the empty reason can only have been
    // written by the failure callback.
    std::optional<std::string> reason = "unset";
    manager->PurchaseOrLevelupUnit("CharacterHumanKnight", false, nullptr, [&](const std::optional<std::string>& r) { reason = r; });
    Run();
    EXPECT_EQ(reason, std::nullopt);  // a transport failure has no reason

    // the daily reward sends the full count and takes the server's
    manager->dailyCount = 7;
    backend.functions["RequestDailyReward"].functionResult = json::object();
    // Starting at -1 shows that the callback ran, since an answer without any fields counts as 0
    // coins and also sets the stored count to 0.
    int coins = -1;
    manager->RequestDailyReward([&](int c) { coins = c; }, nullptr);
    Run();
    EXPECT_EQ((*backend.functionArgs["RequestDailyReward"])["dailyCount"], 7);
    EXPECT_EQ(coins, 0);
    EXPECT_EQ(manager->dailyCount, 0);
    int before = manager->coin;
    bool couponDone = false;
    // The code goes out just as typed, with its outer spaces and its capitals; the manager neither
    // trims nor folds it.
    manager->RedeemCoupon(
        " Mixed Case Code ", [&] { couponDone = true; }, nullptr);
    Run();
    EXPECT_TRUE(couponDone);
    EXPECT_EQ(backend.lastCoupon, " Mixed Case Code ");
    EXPECT_EQ(manager->coin, before);  // balances change only with the next inventory read
}

TEST_F(ManagerFixture, GameStartLoadsTheOpponentOrABuiltInLog) {
    ASSERT_EQ(Login(), "");
    // Seeding the generator makes whatever this test draws from it repeat from run to run.
    Random::InitState(3);
    // an empty handed-out log: a built-in one, then the opponent fields of the answer
    backend.functions["gameStart"].functionResult = {
        {"previous_play_log", ""}, {"opponent_name", "Rival#4321"}, {"opponent_elo", 1612}, {"opponent_rank", 8}, {"flag_id", 33}};
    bool started = false;
    manager->ReportGameStart(
        true, [&] { started = true; }, nullptr);
    Run();
    ASSERT_TRUE(started);
    ASSERT_TRUE(manager->enemyMultiplayLog);
    EXPECT_FALSE(manager->enemyMultiplayLog->deploymentList.empty());
    EXPECT_EQ(manager->enemyMultiplayLog->playerName, "Rival#4321");
    EXPECT_EQ(manager->enemyMultiplayLog->playerElo, 1612);
    EXPECT_EQ(manager->enemyMultiplayLog->playerRank, 8);
    EXPECT_EQ(manager->enemyFlagId, 33);
    EXPECT_EQ((*backend.functionArgs["gameStart"])["shouldReturnJson"], true);

    // a stored log is decompressed
    MultiplayLogModel stored;
    stored.deploymentList.push_back({"CharacterOrcPeon", 2, 3, 4, 1.5f, 0.0f});
    backend.functions["gameStart"].functionResult = {{"previous_play_log", StringCompressor::CompressString(stored.ToJson())}};
    manager->ReportGameStart(true, nullptr, nullptr);
    Run();
    EXPECT_EQ(manager->enemyMultiplayLog->deploymentList, stored.deploymentList);
    // The stored log has no player name and neither has the answer, so "Rival#4321" must be gone.
    // The opponent log is replaced as a whole, unlike the flag, which sits in a field of its own.
    EXPECT_EQ(manager->enemyMultiplayLog->playerName, "");
    EXPECT_EQ(manager->enemyFlagId, 33);  // no "flag_id": kept

    // a campaign start without a log leaves the opponent alone
    backend.functions["gameStart"].functionResult = json::object();
    manager->ReportGameStart(false, nullptr, nullptr);
    Run();
    EXPECT_EQ(manager->enemyMultiplayLog->deploymentList, stored.deploymentList);

    // a log that does not decode: a built-in one and an error in the log, and the match goes on
    backend.functions["gameStart"].functionResult = {{"previous_play_log", "%%% not base64"}};
    // The flag is cleared so that only this call can set it again; an unreadable log must not stop
    // the match from starting.
    started = false;
    manager->ReportGameStart(
        true, [&] { started = true; }, nullptr);
    Run();
    EXPECT_TRUE(started);
    EXPECT_FALSE(manager->enemyMultiplayLog->deploymentList.empty());
    EXPECT_NE(manager->enemyMultiplayLog->deploymentList, stored.deploymentList);
    EXPECT_TRUE(Log::Contains("does not decode"));

    // a multiplayer answer that hands out no log at all (an older backend): a built-in one
    manager->enemyMultiplayLog.reset();
    backend.functions["gameStart"].functionResult = {{"opponent_name", "Old#0001"}};
    manager->ReportGameStart(true, nullptr, nullptr);
    Run();
    ASSERT_TRUE(manager->enemyMultiplayLog);
    EXPECT_FALSE(manager->enemyMultiplayLog->deploymentList.empty());
    EXPECT_EQ(manager->enemyMultiplayLog->playerName, "Old#0001");
}

// Seeds from 0 to 2147483647 are kept and others become -1; a map of 4 falls back to 0. The fields
// are judged one by one, so a seed of -5 does not cost the valid map 1. Values of the wrong JSON
// type are not converted: the text "12" is no seed and the number 7 is no version.
TEST_F(ManagerFixture, GameStartKeepsTheHandedOutSeedMapAndVersions) {
    ASSERT_EQ(Login(), "");
    struct Case {
        const char* what;
        json answer;
        int64_t seed;
        int map;
        const char* simVersion;
    } cases[] = {
        {"all handed out",
         {{"battle_seed", 2147483647}, {"battle_map", 3}, {"sim_version", "7"}, {"content_hash", "ab"}},
         2147483647,
         3,
         "7"},
        {"nothing handed out", json::object(), -1, 0, ""},
        {"out of range", {{"battle_seed", int64_t(1) << 31}, {"battle_map", 4}}, -1, 0, ""},
        {"negative seed, map 1", {{"battle_seed", -5}, {"battle_map", 1}}, -1, 1, ""},
        {"wrong types", {{"battle_seed", "12"}, {"battle_map", "2"}, {"sim_version", 7}}, -1, 0, ""},
    };
    // The full answer comes first on purpose: the empty one after it shows that a new start goes
    // back to the defaults and does not keep the last battle's values.
    for (const Case& c : cases) {
        backend.functions["gameStart"].functionResult = c.answer;
        manager->ReportGameStart(false, nullptr, nullptr);
        Run();
        const BattleStartInfo& info = manager->battleStartInfo;
        EXPECT_EQ(info.seed, c.seed) << c.what;
        EXPECT_EQ(info.map, c.map) << c.what;
        EXPECT_EQ(info.simVersion, c.simVersion) << c.what;
        EXPECT_EQ(info.contentHash, c.answer.value("content_hash", "")) << c.what;
    }
}

// Neither the status nor the message is enough to name the key. The second case has the same 409
// with another error code, and the third has the update text under "invalid_request"; both give an
// empty key.
TEST_F(ManagerFixture, MatchReportFailuresNameTheUpdateKeyOnlyForAnUpdate) {
    ASSERT_EQ(Login(), "");
    struct Case {
        BackendError error;
        const char* key;
    } cases[] = {
        {{409, "update_required", "UI.Message.update_required"}, "UI.Message.update_required"},
        {{409, "no_open_match", "gameComplete: no open match"}, ""},
        {{400, "invalid_request", "UI.Message.update_required"}, ""},
        {{503, "unavailable", "busy"}, ""},
        {{0, "network", "no answer"}, ""},
    };
    for (const Case& c : cases) {
        // The start and the completion calls fail alike, because one rule has to serve all three
        // reports sent below.
        backend.failures = {{"fn:gameStart", c.error}, {"fn:gameComplete", c.error}};
        std::vector<std::string> keys;
        manager->ReportGameStart(true, nullptr, [&](const std::string& key) { keys.push_back(key); });
        manager->ReportGameCompleteMultiplayer(false, 0, "", "record", nullptr, [&](const std::string& key) { keys.push_back(key); });
        manager->ReportGameCompleteCampaign(false, CampaignType::HORDE, 0, 0, 0, 0, "record", nullptr,
                                            [&](const std::string& key) { keys.push_back(key); });
        Run();
        // Three equal keys mean that each report called its failure callback exactly once.
        EXPECT_EQ(keys, std::vector<std::string>(3, c.key)) << c.error.message;
    }
}

TEST_F(ManagerFixture, GameCompleteSendsTheRecordThenRefreshesInventoryAndRank) {
    ASSERT_EQ(Login(), "");
    backend.functions["gameComplete"].functionResult = {{"current_elo", 1488}};
    backend.balances = {{"CO", 1234}};
    // The sign-in calls are dropped so that the order checked below holds only what the report
    // itself set off.
    backend.calls.clear();
    std::optional<GameCompleteReportResultData> result;
    manager->ReportGameCompleteSandbox([&](const GameCompleteReportResultData& r) { result = r; }, nullptr);
    Run();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rewardCoin, 0);
    EXPECT_EQ(result->currentElo, 1488);
    EXPECT_EQ(manager->coin, 1234);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"fn:gameComplete", "ReadInventory", "ReadPlayerReadOnlyData", "fn:rankOfPlayer"}));
    // Comparing the dumped text pins the names, the order and the presence of every field. A
    // sandbox result has mode 1, -1 for both campaign fields and no battle record key at all.
    EXPECT_EQ(backend.functionArgs["gameComplete"]->dump(),
              R"({"fightResultMode":1,"fightCampaignType":-1,"fightCurrentCampaignIdx":-1,"fightResultProgressTutorial":0,)"
              R"("fightResultProgressHuman":0,"fightResultProgressMonster":0,"fightResultDidWin":false,"fightResultEnemyElo":0,)"
              R"("fightResultPlayLog":""})");

    // Distinct numbers catch swapped arguments: 3 is the campaign index, then 1, 2 and 3 are the
    // tutorial, human and monster progress. The record travels in its own field, and the play log
    // stays empty outside multiplayer.
    manager->ReportGameCompleteCampaign(true, CampaignType::HORDE, 3, 1, 2, 3, "H4sIrecord", nullptr, nullptr);
    Run();
    EXPECT_EQ(backend.functionArgs["gameComplete"]->dump(),
              R"({"fightResultMode":0,"fightCampaignType":2,"fightCurrentCampaignIdx":3,"fightResultProgressTutorial":1,)"
              R"("fightResultProgressHuman":2,"fightResultProgressMonster":3,"fightResultDidWin":true,"fightResultEnemyElo":0,)"
              R"("fightResultPlayLog":"","fightResultBattleRecord":"H4sIrecord"})");
    manager->ReportGameCompleteMultiplayer(false, 1500, "eAAAAB+LC", "H4sImultiplayer", nullptr, nullptr);
    Run();
    const auto& mp = *backend.functionArgs["gameComplete"];
    EXPECT_EQ(mp["fightResultMode"], 2);
    EXPECT_EQ(mp["fightResultEnemyElo"], 1500);
    EXPECT_EQ(mp["fightResultPlayLog"], "eAAAAB+LC");
    EXPECT_EQ(mp["fightResultBattleRecord"], "H4sImultiplayer");

    // a failing refresh fails the report, with nothing particular to tell the player
    backend.failures["fn:rankOfPlayer"] = {0, "network", "gone"};
    bool succeeded = false;
    std::optional<std::string> failedWith;
    manager->ReportGameCompleteSandbox([&](const auto&) { succeeded = true; }, [&](const std::string& key) { failedWith = key; });
    Run();
    EXPECT_EQ(failedWith, "");
    EXPECT_FALSE(succeeded);
}

TEST_F(ManagerFixture, WeeklyRewardAndLeaderboard) {
    ASSERT_EQ(Login(), "");
    backend.functions["receiveWeeklyReward"].functionResult = {{"did_receive", false}, {"received_coin", 40}};
    std::tuple<bool, int, int, int> got;
    manager->GetLastWeekReward([&](bool d, int c, int e, int r) { got = {d, c, e, r}; }, nullptr);
    Run();
    // The answer holds just the first two values; the last two reach the callback as 0 and 14
    // without it.
    EXPECT_EQ(got, std::make_tuple(false, 40, 0, 14));
    EXPECT_EQ(manager->coin, 1040);  // added whatever did_receive says

    // Ranks 1 and 4 share a name. The row met first wins, so A#1000 keeps 1700 and the 1500 is
    // dropped.
    backend.top = {{1, "A#1000", 1700}, {2, "B#1000", 1600}, {3, std::nullopt, 1550}, {4, "A#1000", 1500}};
    backend.around = {{12, "Me#1000", 1400}};
    bool loaded = false;
    manager->GetLeaderBoardData([&] { loaded = true; }, nullptr);
    Run();
    ASSERT_TRUE(loaded);
    // the nameless player keeps the row under the fallback name; a repeated name is left out
    EXPECT_EQ(manager->GetRankingData(),
              (std::vector<std::pair<std::string, int>>{{"A#1000", 1700}, {"B#1000", 1600}, {"Player#0000", 1550}}));
    EXPECT_EQ(manager->UserRank(), 12);
    EXPECT_TRUE(Log::Contains("My Rank Info : 12"));
    // An empty top list must clear the rows loaded before, so that old ranks are not shown as
    // current.
    backend.top.clear();
    manager->GetLeaderBoardData(nullptr, nullptr);
    Run();
    EXPECT_TRUE(manager->IsRankingDataNull());
}

TEST_F(ManagerFixture, NameFlagAndLinking) {
    ASSERT_EQ(Login(), "");
    bool named = false;
    manager->SetPlayerName(
        "Knight", [&] { named = true; }, nullptr);
    ASSERT_TRUE(manager->nickName);
    std::string name = *manager->nickName;  // changed at once, before the answer
    // Eleven is six letters, the hash sign and four digits, so the number starts at index 7.
    ASSERT_EQ(name.size(), 11u);
    int tail = std::stoi(name.substr(7));
    EXPECT_EQ(name.substr(0, 7), "Knight#");
    EXPECT_GE(tail, 1000);
    EXPECT_LE(tail, 9998);
    Run();
    EXPECT_TRUE(named);
    EXPECT_EQ(backend.lastDisplayName, name);
    EXPECT_EQ(manager->NickNameWithoutTail(), "Knight");
    EXPECT_TRUE(Log::Contains("   >>>>>> nickname: " + name));
    backend.failures["SetDisplayName"] = {400, "invalid_request", "too long"};
    manager->SetPlayerName("Squire", nullptr, nullptr);
    Run();
    EXPECT_EQ(manager->NickNameWithoutTail(), "Squire");  // kept after the failure

    // The tail is five characters long and a name shorter than that gives an empty text. The
    // Korean names guard against counting bytes: two syllables take six bytes in UTF-8, and
    // cutting five of them would leave a broken character.
    struct Case {
        const char* name;
        const char* withoutTail;
    } names[] = {{"Knight#1234", "Knight"}, {"기사#1234", "기사"}, {"기사", ""}, {"ab", ""}, {"#4821", ""}, {"", ""}};
    for (const Case& c : names) {
        manager->nickName = c.name;
        EXPECT_EQ(manager->NickNameWithoutTail(), c.withoutTail) << c.name;
    }

    manager->SetPlayerFlag(12, nullptr, nullptr);
    EXPECT_EQ(manager->enemyFlagId, 12);
    Run();
    // The flag number is written to the player data as text, like the other entries there.
    EXPECT_EQ(backend.lastWritten, (BackendClient::TextMap{{"flag_id", "12"}}));

    backend.failures["AttachCustomId"] = {409, "linked_elsewhere", "bound elsewhere"};
    bool failed = false;
    manager->LinkAccountWithCustomAuthkey("platform-user-secret", nullptr, [&] { failed = true; });
    EXPECT_EQ(*manager->AuthKey, "device-secret-key-1234");  // not before the backend agreed
    Run();
    EXPECT_TRUE(failed);
    EXPECT_EQ(backend.lastAttached, "platform-user-secret");
    EXPECT_EQ(*manager->AuthKey, "device-secret-key-1234");  // a refused link keeps the key
    // Only the failure is taken away; the same link is then tried again with the same key, so the
    // backend's answer alone decides whether AuthKey changes.
    backend.failures.erase("AttachCustomId");
    bool linked = false;
    manager->LinkAccountWithCustomAuthkey(
        "platform-user-secret", [&] { linked = true; }, nullptr);
    Run();
    EXPECT_TRUE(linked);
    EXPECT_EQ(*manager->AuthKey, "platform-user-secret");
    EXPECT_FALSE(Log::Contains("platform-user-secret"));
}

// A result report the backend did not answer is kept on disk and sent again at the player's next
// sign-in; an answer that can never change (refused, conflicting) drops it.
TEST_F(ManagerFixture, AnUnansweredResultReportIsKeptAndDeliveredAtTheNextSignIn) {
    // Status 0 and the 5xx answers leave the outcome open, so the report is worth sending again.
    // The 4xx answers shown would come back the same each time, and keeping such a report would
    // repeat it at every sign-in.
    const struct {
        int status;
        bool kept;
    } cases[] = {{0, true}, {503, true}, {500, true}, {400, false}, {409, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        backend.signedIn = false;
        backend.failures.clear();
        ASSERT_EQ(Login(), "");
        backend.failures["fn:gameComplete"] = {c.status, "error", "down"};
        manager->ReportGameCompleteMultiplayer(true, 1500, "", "H4sIrecord", nullptr, nullptr);
        Run();
        EXPECT_EQ(PendingResultReport::Load().has_value(), c.kept);
        // back in the outgame, still signed in: the report goes out with its sign-in step
        if (c.kept) {
            backend.failures.clear();
            // The recorded arguments of the failed attempt are erased, so the count of 1 below
            // proves a new send.
            backend.functionArgs.erase("gameComplete");
            ASSERT_EQ(Login(), "");
            Run();
            EXPECT_EQ(backend.functionArgs.count("gameComplete"), 1u);
            EXPECT_FALSE(PendingResultReport::Load());
            // The kept report has just been delivered, so a second one has to fail for the restart
            // below to find something on disk.
            backend.failures["fn:gameComplete"] = {c.status, "error", "down"};
            manager->ReportGameCompleteMultiplayer(true, 1500, "", "H4sIrecord", nullptr, nullptr);
            Run();
        }
        // the game starts again: the report goes out with the sign-in
        backend.failures.clear();
        backend.signedIn = false;
        backend.functionArgs.erase("gameComplete");
        ASSERT_EQ(Login(), "");
        Run();
        // A dropped report must not go out again either, hence the count of 0 for 400 and 409.
        EXPECT_EQ(backend.functionArgs.count("gameComplete"), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_EQ((*backend.functionArgs["gameComplete"])["fightResultBattleRecord"], "H4sIrecord");
        }
        EXPECT_FALSE(PendingResultReport::Load());
    }
}

// A kept report that the server is slow to answer (it fights the battle again) changes coins and
// rating: the sign-in waits for its answer, so the outgame shows the figures after the battle.
TEST_F(ManagerFixture, TheSignInWaitsForAKeptReportSoThatItsCoinsAndRatingShow) {
    ASSERT_EQ(Login(), "");
    backend.failures["fn:gameComplete"] = {0, "error", "down"};
    manager->ReportGameCompleteMultiplayer(false, 1500, "", "H4sIrecord", nullptr, nullptr);
    Run();
    ASSERT_TRUE(PendingResultReport::Load());
    backend.failures.clear();
    // With the answer held back for five frames, a sign-in that did not wait would finish with the
    // old coins and rating.
    backend.answerDelayFrames["fn:gameComplete"] = 5;
    // This plays the server's part when the report gets through: 20 more coins and a rating of
    // 1484, both seen by the manager only when it reads them again.
    backend.effects["fn:gameComplete"] = [this] {
        backend.balances["CO"] += 20;
        backend.functions["rankOfPlayer"].functionResult = {{"elo", 1484}};
    };
    // The first pass delivers the report kept above; the second has to make one of its own,
    // because the first left nothing on disk.
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "the game started again" : "back in the outgame, still signed in");
        if (restarted) {
            backend.failures["fn:gameComplete"] = {0, "error", "down"};
            manager->ReportGameCompleteMultiplayer(false, 1500, "", "H4sIrecord", nullptr, nullptr);
            Run();
            ASSERT_TRUE(PendingResultReport::Load());
            backend.failures.clear();
            backend.signedIn = false;
        }
        const int coinsBefore = backend.balances["CO"];
        int coinsSeen = -1, eloSeen = -1;
        manager->Login(
            [&] {
                // The figures are copied inside the success callback, since reading them after Run
                // would also pass if they arrived too late for the outgame.
                coinsSeen = manager->coin;
                eloSeen = manager->elo;
            },
            nullptr);
        Run();
        EXPECT_FALSE(PendingResultReport::Load());
        EXPECT_EQ(coinsSeen, coinsBefore + 20);
        EXPECT_EQ(eloSeen, 1484);
        // The rating answer goes back to 1500; otherwise the second pass could read 1484 without
        // the report having been delivered.
        backend.functions["rankOfPlayer"].functionResult = {{"elo", 1500}};
    }
}

// The daily reward board comes from the title data; a broken board is logged and ignored.
TEST_F(ManagerFixture, TheDailyRewardBoardIsReadFromTheTitleData) {
    // One bad entry spoils the whole board: the 10 before the "x" is not kept. The sign-in itself
    // succeeds in all three cases.
    const struct {
        const char* text;
        std::vector<int> board;
    } cases[] = {{"[10,20,30,40,55]", {10, 20, 30, 40, 55}}, {"[10,\"x\"]", {}}, {"not json", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The board is emptied by hand so that the good one of the first case cannot linger and
        // hide what a broken text leaves behind.
        manager->dailyRewardCoins.clear();
        backend.signedIn = false;
        backend.titleData["daily_reward_coins"] = c.text;
        ASSERT_EQ(Login(), "");
        EXPECT_EQ(manager->dailyRewardCoins, c.board);
    }
}
