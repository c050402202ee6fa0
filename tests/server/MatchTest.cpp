#include <gtest/gtest.h>

#include "BattleRecords.h"
#include "ServerHarness.h"
#include "data/StringCompressor.h"
#include "server/EloRating.h"

using namespace harness;
using records::Unit;

namespace {

// Level-1 armies of units every account owns, and the human campaign stages 0..2 they are sent to.
const std::vector<DeployModel> kStageWinners[] = {
    {Unit("CharacterHumanFootMan", 3, 8), Unit("CharacterHumanFootMan", 5, 8), Unit("CharacterHumanFootMan", 7, 8)},
    {Unit("CharacterHumanFootMan", 3, 8), Unit("CharacterHumanFootMan", 4, 8), Unit("CharacterHumanFootMan", 5, 8),
     Unit("CharacterHumanFootMan", 6, 8), Unit("CharacterHumanPeasant", 7, 8)},
    {Unit("CharacterHumanFootMan", 2, 8), Unit("CharacterHumanFootMan", 3, 8), Unit("CharacterHumanFootMan", 4, 8),
     Unit("CharacterHumanFootMan", 5, 8), Unit("CharacterHumanFootMan", 6, 8), Unit("CharacterHumanFootMan", 7, 8)},
};
const int kStageMaps[] = {1, 2, 3};  // each stage is fought on its own map
const std::vector<DeployModel> kLoser = {Unit("CharacterHumanPeasant", 5, 0)};

// Forty footmen: more than any army of a few level-1 units can stand.
std::vector<DeployModel> Horde() {
    std::vector<DeployModel> army;
    for (int y = 5; y < 9; ++y)
        for (int x = 0; x < 10; ++x) army.push_back(Unit("CharacterHumanFootMan", x, y, 1, 1.0f + 0.1f * float(army.size())));
    return army;
}

json StartOf(ServerHarness& s, const std::string& ticket, bool multiplayer) {
    Answer a = s.Fn(ticket, "gameStart", {{"shouldReturnJson", multiplayer}});
    EXPECT_EQ(a.status, 200) << a.body;
    return a.data()["functionResult"];
}

// A campaign battle of the human campaign at `stage`, fought by `army`; returns the fought record.
BattleRecord HumanStage(ServerHarness& s, const std::string& ticket, int stage, const std::vector<DeployModel>& army) {
    return records::Fought(records::Record(StartOf(s, ticket, false), BattleType::CAMPAIGN, army, 1, stage, kStageMaps[stage]));
}

// A multiplayer battle against whatever gameStart hands out.
BattleRecord Multiplayer(ServerHarness& s, const std::string& ticket, const std::vector<DeployModel>& army, json* start = nullptr) {
    json r = StartOf(s, ticket, true);
    if (start) *start = r;
    return records::Fought(records::Record(r, BattleType::MULTIPLAYER, army), records::OpponentOf(r));
}

json SandboxReport() {
    return {{"fightResultMode", 1},
            {"fightCampaignType", -1},
            {"fightCurrentCampaignIdx", -1},
            {"fightResultDidWin", false},
            {"fightResultPlayLog", ""}};
}

}  // namespace

TEST(Match, CampaignProgressAdvancesOnlyForAReSimulatedWinOfTheNextStage) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    struct Step {
        int stage;
        bool winningArmy;
        bool claim;  // fightResultDidWin as sent
        int coins;
        const char* progressAfter;  // human campaign (type 1); nullptr = absent
    } steps[] = {
        {1, true, true, 0, nullptr},     // stage 1 is not open before stage 0 is cleared
        {0, false, false, 10, nullptr},  // a loss
        {0, false, true, 10, nullptr},   // a loss claimed as a win
        {0, true, false, 200, "0"},      // a win claimed as a loss: the battle decides
        {0, true, true, 50, "0"},        // a cleared stage again
        {2, true, true, 0, "0"},         // two ahead
        {1, true, true, 200, "1"},
    };
    for (const Step& s : steps) {
        BattleRecord fought = HumanStage(server, t, s.stage, s.winningArmy ? kStageWinners[s.stage] : kLoser);
        ASSERT_EQ(fought.result, s.winningArmy ? "WIN" : "LOSE") << "the test's army at stage " << s.stage;
        Answer a = server.Fn(t, "gameComplete", records::Report(fought, s.claim));
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(a.data()["functionResult"]["reward_coin"], s.coins) << "stage " << s.stage;
        EXPECT_EQ(a.data()["functionResult"]["battle_result"], fought.result);
        json ro = server.ReadOnly(t);
        if (s.progressAfter)
            EXPECT_EQ(ro["progress_campaign_human"], s.progressAfter);
        else
            EXPECT_FALSE(ro.contains("progress_campaign_human"));
    }
    EXPECT_FALSE(server.ReadOnly(t).contains("progress_campaign_monster"));
    EXPECT_EQ(server.Balances(t)["CO"], 1000 + 10 + 10 + 200 + 50 + 200);
    EXPECT_EQ(server.service->Metrics().disputedResults.load(), 2);
}

TEST(Match, GameCompleteClosesTheOpenMatchOnce) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    EXPECT_EQ(server.Fn(t, "gameComplete", SandboxReport()).status, 409);  // nothing started
    json start = StartOf(server, t, false);
    BattleRecord wrongKind = records::Record(start, BattleType::MULTIPLAYER, kLoser);
    EXPECT_EQ(server.Fn(t, "gameComplete", records::Report(wrongKind, false)).status, 409);
    Answer done = server.Fn(t, "gameComplete", SandboxReport());
    ASSERT_EQ(done.status, 200);
    EXPECT_EQ(done.data()["functionResult"], (json{{"reward_coin", 0}, {"current_elo", 1500}}));
    EXPECT_EQ(server.Fn(t, "gameComplete", SandboxReport()).status, 409);
    // stage and campaign must be real
    start = StartOf(server, t, false);
    json stageThree = records::Report(records::Record(start, BattleType::CAMPAIGN, kLoser, 1, 3), false);
    json typeThree = records::Report(records::Record(start, BattleType::CAMPAIGN, kLoser, 3, 0), false);
    EXPECT_EQ(server.Fn(t, "gameComplete", stageThree).status, 400);  // the fixture has 3 human stages
    EXPECT_EQ(server.Fn(t, "gameComplete", typeThree).status, 400);
    BattleRecord lost = records::Fought(records::Record(start, BattleType::CAMPAIGN, kLoser, 1, 2, kStageMaps[2]));
    Answer stillOpen = server.Fn(t, "gameComplete", records::HonestReport(lost));
    EXPECT_EQ(stillOpen.status, 200) << stillOpen.body;  // the match stayed open
    // a record of the closed match cannot be reported again
    EXPECT_EQ(server.Fn(t, "gameComplete", records::HonestReport(lost)).status, 409);
}

TEST(Match, MultiplayerHandsOutTheClosestStoredLogAndRatesAgainstItsRealRating) {
    ServerHarness server;
    std::string strong = server.SignIn("strong"), weak = server.SignIn("weak"), fresh = server.SignIn("fresh"),
                later = server.SignIn("later");
    ASSERT_EQ(server.Call("SetDisplayName", {{"displayName", "Strong#1111"}}, strong).status, 200);
    ASSERT_EQ(server.Call("WritePlayerData", {{"data", {{"flag_id", "12"}}}}, strong).status, 200);

    // an even-rated account leaves a weak army; "strong" beats it twice (then it moves far away),
    // "weak" loses to "strong" once
    std::string dummy = server.SignIn("dummy");
    server.StoreOpponentLog(dummy, kWeakLog, 1500);
    const std::vector<DeployModel> strongArmy = {
        Unit("CharacterHumanFootMan", 4, 1, 1, 2.5f), Unit("CharacterElfArcher", 5, 1, 1, 3.25f, 9.5f),
        Unit("CharacterHumanFootMan", 5, 2, 1, 4.0f), Unit("CharacterHumanFootMan", 6, 2, 1, 4.5f)};
    std::string forgedLog = StringCompressor::CompressString(R"({"deploymentList":[{"characterId":"CharacterHumanKnight","level":9}]})");
    for (int i = 0; i < 2; ++i) {
        BattleRecord won = Multiplayer(server, strong, strongArmy);
        ASSERT_EQ(won.result, "WIN");
        ASSERT_EQ(server.Fn(strong, "gameComplete", records::Report(won, true, 0, forgedLog)).status, 200);
    }
    server.StoreOpponentLog(dummy, kWeakLog, 100);
    BattleRecord lost = Multiplayer(server, weak, kLoser);
    ASSERT_EQ(lost.result, "LOSE");
    ASSERT_EQ(server.Fn(weak, "gameComplete", records::HonestReport(lost)).status, 200);

    json r = StartOf(server, fresh, true);
    auto eloOf = [&](const std::string& ticket) { return server.Fn(ticket, "rankOfPlayer").data()["functionResult"]["elo"].get<int>(); };
    // the weak player (just below 1500) is closer to 1500 than the strong one (above 1530)
    int weakElo = eloOf(weak);
    EXPECT_LT(weakElo, 1500);
    EXPECT_GT(eloOf(strong), 1530);
    EXPECT_EQ(r["opponent_elo"], weakElo);
    EXPECT_EQ(r["opponent_rank"], EloRating::TierOfElo(weakElo));
    EXPECT_EQ(r["flag_id"], 195);  // no flag chosen

    // after "weak" climbs above "strong", a new player at 1500 meets "strong"'s log
    for (int i = 0; i < 3; ++i) {
        BattleRecord won = Multiplayer(server, weak, Horde());
        ASSERT_EQ(won.result, "WIN");
        ASSERT_EQ(server.Fn(weak, "gameComplete", records::HonestReport(won)).status, 200);
    }
    json start;
    BattleRecord freshWin = Multiplayer(server, later, Horde(), &start);
    EXPECT_EQ(start["opponent_name"], "Strong#1111");
    EXPECT_EQ(start["flag_id"], 12);
    // the stored log is the deployment of the strong player's record with its timing, not the
    // play log sent beside it, and it carries no player fields
    auto handedOut = records::OpponentOf(start);
    ASSERT_TRUE(handedOut);
    EXPECT_EQ(handedOut->playerName, "");
    EXPECT_EQ(handedOut->deploymentList, strongArmy);

    // the result is rated against the matched rating, whatever the client says the enemy had
    int opponent = start["opponent_elo"];
    ASSERT_EQ(freshWin.result, "WIN");
    Answer done = server.Fn(later, "gameComplete", records::HonestReport(freshWin, 1500));
    ASSERT_EQ(done.status, 200);
    EXPECT_EQ(done.data()["functionResult"]["current_elo"], EloRating::Updated(1500, opponent, true, 32));
    EXPECT_EQ(done.data()["functionResult"]["reward_coin"], 100);
}

TEST(Match, BadRecordTextsAreRefusedAndTheMatchStaysOpen) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    json start = StartOf(server, t, true);
    auto opponent = records::OpponentOf(start);
    BattleRecord honest = records::Fought(records::Record(start, BattleType::MULTIPLAYER, kLoser), opponent);
    json report = records::HonestReport(honest);
    auto withText = [&](const std::string& text) {
        json r = report;
        r["fightResultBattleRecord"] = text;
        return r;
    };
    auto withEntries = [&](std::vector<DeployModel> list) {
        BattleRecord r = honest;
        r.deploymentList = std::move(list);
        return records::Report(r, false);
    };
    std::string gzipOnly = StringCompressor::Base64Encode(StringCompressor::Gzip(honest.ToJson()));
    std::string wrongLength = StringCompressor::Base64Encode(std::string("\x05\x00\x00\x00", 4) + StringCompressor::Gzip("{}"));
    std::vector<DeployModel> tooMany(2001, Unit("CharacterOrcPeon", 1, 1));
    json noRecord = report;
    noRecord.erase("fightResultBattleRecord");
    struct Case {
        const char* what;
        json report;
    } cases[] = {
        {"no record", noRecord},
        {"empty text", withText("")},
        {"not base64", withText("!!!not base64!!!")},
        {"no length prefix", withText(gzipOnly)},
        {"length prefix off", withText(wrongLength)},
        {"not gzip", withText(StringCompressor::Base64Encode(std::string("\x10\x00\x00\x00", 4) + "plain text, no gzip"))},
        {"not json", withText(StringCompressor::CompressString("not json"))},
        {"not a record", withText(StringCompressor::CompressString("{\"deploymentList\":5}"))},
        {"nested too deeply",
         withText(StringCompressor::CompressString("{\"deploymentList\":" + std::string(50000, '[') + std::string(50000, ']') + "}"))},
        {"unknown unit", withEntries({Unit("CharacterSpaceMarine", 1, 1)})},
        {"a unit without a template", withEntries({Unit("CharacterOrcOgre", 1, 1)})},
        {"level 0", withEntries({Unit("CharacterOrcPeon", 1, 1, 0)})},
        {"level 13", withEntries({Unit("CharacterOrcPeon", 1, 1, 13)})},
        {"tile out of range", withEntries({Unit("CharacterOrcPeon", -1, 1)})},
        {"removed before placed", withEntries({Unit("CharacterOrcPeon", 1, 1, 1, 5.0f, 2.0f)})},
        {"time out of range", withEntries({Unit("CharacterOrcPeon", 1, 1, 1, 1e9f)})},
        {"too many entries", withEntries(tooMany)},
    };
    int64_t coinsBefore = server.Balances(t)["CO"];
    for (const Case& c : cases) {
        Answer a = server.Fn(t, "gameComplete", c.report);
        EXPECT_EQ(a.status, 400) << c.what << ": " << a.body.dump().substr(0, 300);
    }
    EXPECT_EQ(server.Balances(t)["CO"], coinsBefore);
    Answer ok = server.Fn(t, "gameComplete", report);
    EXPECT_EQ(ok.status, 200) << ok.body;
}
