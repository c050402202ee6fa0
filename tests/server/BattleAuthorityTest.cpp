// The server decides every rated or paid battle: it hands out the seed, the map and the opponent,
// refuses records of battles the player could not have fought, and answers with the result of the
// battle fought again.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <functional>
#include <set>

#include "BattleRecords.h"
#include "ServerHarness.h"
#include "match/BattleRules.h"
#include "match/SimVersion.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "server/EloRating.h"

using namespace harness;
using records::Unit;

namespace {

// ForgedDeploymentsAreRefusedAndNothingChanges passes this directory to its server; the other
// tests here start the harness with its defaults.
std::string ContentTitle() { return Resources::ContentRoot() + "/title"; }

// ASSERT cannot be used here because it returns without a value, so a wrong status is recorded as
// a failure and the caller still goes on with whatever the body holds.
json StartResult(const Answer& a) {
    EXPECT_EQ(a.status, 200) << a.body;
    return a.data()["functionResult"];
}

// What a player's account shows of itself: balances, ledger length, read-only data and rating.
json Snapshot(ServerHarness& s, const std::string& ticket) {
    // Tests take one snapshot before the refused calls and one after, and compare the two whole.
    // The ledger is held by its length, so an extra entry shows even when the balances end up the
    // same.
    return {{"balances", s.Balances(ticket)},
            {"ledger", s.Ledger(ticket).size()},
            {"readOnly", s.ReadOnly(ticket)},
            {"rank", s.Fn(ticket, "rankOfPlayer").data()["functionResult"]}};
}

std::vector<DeployModel> Cavalry(int count) {
    std::vector<DeployModel> army;
    for (int i = 0; i < count; ++i) army.push_back(Unit("CharacterHumanCavalry", i % 10, i / 10, 1, 1.0f + 0.05f * float(i)));
    return army;
}

}  // namespace

TEST(BattleAuthority, EveryStartHandsOutASeedAMapAndTheServersVersions) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    std::set<int64_t> seeds, multiplayerSeeds;
    std::set<int> maps;
    // Even turns ask for multiplayer and odd turns for a campaign battle, twelve of each, all on
    // one account and with no battle reported in between.
    for (int i = 0; i < 24; ++i) {
        json r = StartResult(server.Fn(t, "gameStart", {{"shouldReturnJson", i % 2 == 0}}));
        int64_t seed = r["battle_seed"];
        // A seed must fit in 31 bits, 0 to 2147483647. Record uses -1 for a missing seed, which
        // this range leaves out.
        EXPECT_GE(seed, 0);
        EXPECT_LT(seed, int64_t(1) << 31);
        (i % 2 == 0 ? multiplayerSeeds : seeds).insert(seed);
        EXPECT_GE(r["battle_map"].get<int>(), 1);
        EXPECT_LE(r["battle_map"].get<int>(), 3);
        maps.insert(r["battle_map"].get<int>());
        EXPECT_EQ(r["sim_version"], SimVersion::Current());
        EXPECT_EQ(r["content_hash"], SimVersion::ContentHash());
        // The opponent's log belongs to multiplayer answers alone; records::OpponentOf relies on
        // its absence to tell that there is no opponent log.
        EXPECT_EQ(r.contains("previous_play_log"), i % 2 == 0);
    }
    // Twelve campaign starts must give at least eleven different seeds, so a single chance repeat
    // does not fail the test.
    EXPECT_GT(seeds.size(), 10u);            // drawn afresh for every campaign battle
    EXPECT_EQ(multiplayerSeeds.size(), 1u);  // the open multiplayer match is handed out again
    // Maps of both kinds of start are gathered together, and two different ones among the 24
    // answers are enough.
    EXPECT_GT(maps.size(), 1u);
}

TEST(BattleAuthority, WithNoStoredLogTheOpponentIsABuiltInLog) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    std::vector<std::vector<DeployModel>> builtIns;
    // The names run playlog_01, playlog_02 and so on, and the loop ends at the first one that does
    // not load, so a log after a gap in the numbers would not be compared.
    for (int n = 1; auto text = Resources::LoadText(fmt::format("playlog_{:02}", n)); ++n)
        builtIns.push_back(MultiplayLogModel::FromJson(*text)->deploymentList);
    // With an empty list each search below would fail and point at the opponent instead of at the
    // content that did not load.
    ASSERT_FALSE(builtIns.empty());
    for (int i = 0; i < 8; ++i) {
        json r = StartResult(server.Fn(t, "gameStart", {{"shouldReturnJson", true}}));
        ASSERT_FALSE(r["previous_play_log"].get<std::string>().empty());
        auto handedOut = records::OpponentOf(r);
        ASSERT_TRUE(handedOut);
        // Only the deployments are compared, so a difference in the player fields of the log does
        // not matter; the name shown to the player is checked on its own against the title's
        // setting.
        EXPECT_NE(std::find(builtIns.begin(), builtIns.end(), handedOut->deploymentList), builtIns.end());
        EXPECT_EQ(r["opponent_name"], server.title.economy.sparringPartnerName);
    }
}

// Over HTTP: a record that claims a win the battle does not give is answered with the real result.
TEST(BattleAuthority, AForgedMultiplayerWinGetsTheRealResult) {
    ServerHarness server;
    std::string playerId;
    std::string t = server.SignIn("d", &playerId);
    json r = StartResult(server.Fn(t, "gameStart", {{"shouldReturnJson", true}}));
    // The battle is really fought first, so the seed, army and frame count are all true and the
    // result changed below is the only lie in the record.
    BattleRecord forged = records::Fought(records::Record(r, BattleType::MULTIPLAYER, {Unit("CharacterHumanPeasant", 5, 8)}),
                                          records::OpponentOf(r));
    // If the peasant won, setting the result to WIN would forge nothing and the test would prove
    // nothing.
    ASSERT_EQ(forged.result, "LOSE");  // one peasant against a built-in army
    forged.result = "WIN";
    // Cleared after the sign-in, so the player id looked for below can only come from a line
    // logged during or after the report.
    Log::Clear();
    // The win is claimed twice, in the record and in the report's own flag, and the enemy rating
    // of 1500 is a claim too.
    Answer a = server.Fn(t, "gameComplete", records::Report(forged, true, 1500));
    ASSERT_EQ(a.status, 200) << a.body;
    // The expected rating uses the opponent rating from the start answer, not the 1500 in the
    // report. The player begins at 1500 and the factor is 32: a loss to an equal opponent would
    // cost 16 points and give 1484, and a loss to a weaker one costs more.
    const int lostElo = EloRating::Updated(1500, r["opponent_elo"].get<int>(), false, 32);  // the built-in log's own rating
    EXPECT_EQ(a.data()["functionResult"], (json{{"reward_coin", 20}, {"current_elo", lostElo}, {"battle_result", "LOSE"}}));
    // A lost battle still pays 20 coins on top of the starting 1000, so the false claim costs the
    // player only the difference to a win.
    EXPECT_EQ(server.Balances(t)["CO"], 1000 + 20);
    EXPECT_EQ(server.Fn(t, "rankOfPlayer").data()["functionResult"]["elo"], lostElo);
    EXPECT_EQ(server.service->Metrics().disputedResults.load(), 1);
    // One report leads to one battle fought again; the dispute is found by that same run.
    EXPECT_EQ(server.service->Metrics().resimulations.load(), 1);
    EXPECT_TRUE(Log::Contains(playerId));

    httplib::Client client("127.0.0.1", server.Port());
    auto metrics = client.Get("/metrics");
    ASSERT_TRUE(metrics);
    // The line break is part of the searched text, so a count such as 10 or 12 does not pass for
    // 1.
    EXPECT_NE(metrics->body.find("brelvak_disputed_battle_results_total 1\n"), std::string::npos) << metrics->body;
}

TEST(BattleAuthority, ARecordOfOtherRulesOrContentNeedsAnUpdate) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    json r = StartResult(server.Fn(t, "gameStart", {{"shouldReturnJson", true}}));
    // The record is never fought and has no result or frames of its own, which does not matter as
    // the version check comes before the battle.
    BattleRecord honest = records::Record(r, BattleType::MULTIPLAYER, {Unit("CharacterHumanPeasant", 5, 8)});
    json before = Snapshot(server, t);
    const std::function<void(BattleRecord&)> changes[] = {
        [](BattleRecord& b) { b.simVersion += "-old"; },
        [](BattleRecord& b) { b.contentHash = std::string(64, '0'); },
    };
    for (const auto& change : changes) {
        // Each change works on a fresh copy, so a refusal has exactly one cause: the version alone
        // or the content hash alone.
        BattleRecord outdated = honest;
        change(outdated);
        Answer a = server.Fn(t, "gameComplete", records::Report(outdated, true));
        EXPECT_EQ(a.status, 409);
        EXPECT_EQ(a.body, (json{{"error", "update_required"}, {"message", "UI.Message.update_required"}}));
    }
    EXPECT_EQ(Snapshot(server, t), before);
    // The refusal must come before the battle is fought again, since a battle under other rules or
    // content could not be compared with the record.
    EXPECT_EQ(server.service->Metrics().resimulations.load(), 0);
}

// Records of battles the player could not have fought: each is refused with 400, nothing changes,
// and the match stays open for the honest record.
TEST(BattleAuthority, ForgedDeploymentsAreRefusedAndNothingChanges) {
    ServerHarness server(TestSettings(), ContentTitle());
    std::string t = server.SignIn("d");
    // the footman is raised to level 2; every other unit is at its first level or not owned
    ASSERT_EQ(server.Fn(t, "upgradeUnit", {{"targetUnit", "CharacterHumanFootMan"}, {"isFree", false}}).data()["functionResult"]["result"],
              true);
    struct Case {
        const char* what;
        std::function<void(BattleRecord&)> forge;
    };
    // The returned function owns a copy of the list, so the case can run long after the temporary
    // vector it was made from is gone.
    auto entries = [](std::vector<DeployModel> list) { return [list](BattleRecord& b) { b.deploymentList = list; }; };
    const Case multiplayer[] = {
        {"a unit never bought", entries({Unit("CharacterHumanSpearman", 1, 1)})},
        {"an epic unit never bought", entries({Unit("CharacterHumanGladiator", 1, 1)})},
        {"a level above the player's", entries({Unit("CharacterHumanPeasant", 1, 1, 2)})},
        {"a level below an upgraded unit's", entries({Unit("CharacterHumanFootMan", 1, 1, 1)})},
        {"a removed entry at a wrong level",
         entries({Unit("CharacterHumanPeasant", 1, 1, 3, 2.0f, 4.0f), Unit("CharacterHumanPeasant", 1, 1)})},
        {"over the cost limit", entries(Cavalry(66))},
        {"the extra-cost bonus, which multiplayer does not offer", [](BattleRecord& b) { b.bonusCost = BattleRules::kExtraCostBonus; }},
        {"the bonus used for units over the limit",
         [](BattleRecord& b) {
             // The same 66 units as in the case without the bonus: claiming the bonus must not
             // lift the multiplayer limit.
             b.deploymentList = Cavalry(66);
             b.bonusCost = BattleRules::kExtraCostBonus;
         }},
        {"a bonus that is not the extra-cost bonus", [](BattleRecord& b) { b.bonusCost = 2 * BattleRules::kExtraCostBonus; }},
        {"a tile right of the board", entries({Unit("CharacterHumanPeasant", 10, 1)})},
        {"a tile beyond the board's far row", entries({Unit("CharacterHumanPeasant", 1, 10)})},
        {"a negative tile", entries({Unit("CharacterHumanPeasant", -1, 1)})},
        {"two units on one tile", entries({Unit("CharacterHumanPeasant", 3, 3), Unit("CharacterHumanPeasant", 3, 3, 1, 3.0f)})},
        {"placed before the deployment", entries({Unit("CharacterHumanPeasant", 1, 1, 1, -1.0f)})},
        {"removed before it was placed", entries({Unit("CharacterHumanPeasant", 1, 1, 1, 5.0f, 2.0f)})},
        {"placed after the deployment window", entries({Unit("CharacterHumanPeasant", 1, 1, 1, 57.5f)})},
        {"removed after the deployment window", entries({Unit("CharacterHumanPeasant", 1, 1, 1, 5.0f, 60.0f)})},
        {"another seed", [](BattleRecord& b) { b.seed = (b.seed + 1) % (int64_t(1) << 31); }},
        {"another map", [](BattleRecord& b) { b.map = b.map % 3 + 1; }},
        {"another battle type", [](BattleRecord& b) { b.battleType = BattleType::CAMPAIGN; }},
        {"a campaign stage in a multiplayer record",
         [](BattleRecord& b) {
             // Both fields are -1 in a multiplayer record, so naming a stage contradicts the
             // record's battle type.
             b.campaignType = 1;
             b.campaignIdx = 0;
         }},
        {"a second army", [](BattleRecord& b) { b.team2DeploymentList = {Unit("CharacterOrcPeon", 1, 1)}; }},
    };
    json r = StartResult(server.Fn(t, "gameStart", {{"shouldReturnJson", true}}));
    // The footman is entered at level 2, the level bought above; level 1 is one of the refused
    // cases.
    const BattleRecord honest = records::Record(r, BattleType::MULTIPLAYER, {Unit("CharacterHumanFootMan", 4, 8, 2, 3.0f)});
    // Taken after the upgrade and the start, so what those two changed is not mistaken for an
    // effect of a refused report.
    json before = Snapshot(server, t);
    for (const Case& c : multiplayer) {
        BattleRecord forged = honest;
        c.forge(forged);
        // Report copies the battle type and stage out of the record, so a forged one would agree
        // with its report. The three fields set below put the multiplayer values back and leave
        // the record contradicting the report.
        json report = records::Report(forged, true);
        report["fightResultMode"] = 2;  // the report stays a multiplayer one
        report["fightCampaignType"] = -1;
        report["fightCurrentCampaignIdx"] = -1;
        Answer a = server.CoreFn(t, "gameComplete", report);
        EXPECT_EQ(a.status, 400) << c.what << ": " << a.body.dump().substr(0, 300);
    }
    EXPECT_EQ(Snapshot(server, t), before);
    // A refused record is not a disputed result: that count is for battles that were fought again
    // and ended differently.
    EXPECT_EQ(server.service->Metrics().disputedResults.load(), 0);
    // The loop accepts a 400 for whatever reason. Here the army is allowed and the result and
    // frames come from a real fight, so the bonus is all that is left to refuse, and the message
    // has to say so.
    BattleRecord withBonus = honest;
    withBonus.bonusCost = BattleRules::kExtraCostBonus;
    Answer noBonus = server.CoreFn(t, "gameComplete", records::HonestReport(records::Fought(withBonus, records::OpponentOf(r))));
    ASSERT_EQ(noBonus.status, 400);
    EXPECT_NE(noBonus.body["message"].get<std::string>().find("not offered in multiplayer"), std::string::npos) << noBonus.body;
    // units up to the limit count; entries up to 2 s past the window count
    BattleRecord atTheLimit = honest;
    // One rider fewer than the refused 66. The added peasant stands on (6, 9), clear of the
    // riders, whose last tile is (4, 6), and is removed at 56.9 s, while 57.5 s was refused above.
    atTheLimit.deploymentList = Cavalry(65);
    atTheLimit.deploymentList.push_back(Unit("CharacterHumanPeasant", 6, 9, 1, 20.0f, 56.9f));
    // Still the match handed out before all the refusals: its acceptance shows that none of them
    // used it up.
    Answer ok = server.CoreFn(t, "gameComplete", records::HonestReport(records::Fought(atTheLimit, records::OpponentOf(r))));
    EXPECT_EQ(ok.status, 200) << ok.body;

    // distinct tiles, ten to a row
    auto peasants = [](int count) {
        std::vector<DeployModel> army;
        for (int i = 0; i < count; ++i) army.push_back(Unit("CharacterHumanPeasant", i % 10, i / 10));
        return army;
    };
    const Case campaign[] = {
        {"over the stage's cost limit", entries(peasants(7))},
        {"over the limit even with the bonus",
         [&](BattleRecord& b) {
             // Six peasants cost 30, so one costs 5. Thirteen cost 65, just over the 60 that the
             // stage's 30 and the bonus of 30 allow.
             b.deploymentList = peasants(13);
             b.bonusCost = BattleRules::kExtraCostBonus;
         }},
        {"a bonus that is not the extra-cost bonus", [](BattleRecord& b) { b.bonusCost = 2 * BattleRules::kExtraCostBonus; }},
        {"a time beyond an hour", entries({Unit("CharacterHumanPeasant", 1, 1, 1, 3601.0f)})},
        {"a map other than the stage's", [](BattleRecord& b) { b.map = 2; }},
        {"a stage other than the report's", [](BattleRecord& b) { b.campaignIdx = 1; }},
    };
    r = StartResult(server.Fn(t, "gameStart", {{"shouldReturnJson", false}}));
    // Campaign type 1, stage index 0, map 1: for a campaign, Record takes the map from this
    // argument and not from the start answer.
    BattleRecord stage = records::Record(r, BattleType::CAMPAIGN, {Unit("CharacterHumanPeasant", 1, 1)}, 1, 0, 1);
    // A new snapshot is needed because the multiplayer battle accepted above was paid and rated.
    before = Snapshot(server, t);
    for (const Case& c : campaign) {
        BattleRecord forged = stage;
        c.forge(forged);
        json report = records::Report(forged, true);
        // Pinned to stage 0, so the case that moves the record to stage 1 disagrees with its
        // report instead of being a plain report of another stage.
        report["fightCurrentCampaignIdx"] = 0;
        Answer a = server.CoreFn(t, "gameComplete", report);
        EXPECT_EQ(a.status, 400) << c.what << ": " << a.body.dump().substr(0, 300);
    }
    EXPECT_EQ(Snapshot(server, t), before);
    BattleRecord sixPeasants = stage;  // 30, the stage's limit
    sixPeasants.deploymentList = peasants(6);
    ok = server.CoreFn(t, "gameComplete", records::HonestReport(records::Fought(sixPeasants)));
    EXPECT_EQ(ok.status, 200) << ok.body;
    // the extra-cost bonus lifts the stage's limit by 30
    r = StartResult(server.Fn(t, "gameStart", {{"shouldReturnJson", false}}));
    // Twelve peasants cost 60, exactly the raised limit, and need a start of their own because the
    // previous one has been reported.
    BattleRecord twelvePeasants = records::Record(r, BattleType::CAMPAIGN, peasants(12), 1, 0, 1);
    twelvePeasants.bonusCost = BattleRules::kExtraCostBonus;
    json report = records::HonestReport(records::Fought(twelvePeasants));
    report["fightCurrentCampaignIdx"] = 0;
    ok = server.CoreFn(t, "gameComplete", report);
    EXPECT_EQ(ok.status, 200) << ok.body;
}

// The log kept for later opponents is the record's deployment with the player fields empty: a log
// the client sent is kept only when it is exactly that, never one that differs from the record.
TEST(BattleAuthority, TheKeptPlayLogIsTheRecordsDeploymentWhateverLogWasSent) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    // Plays one whole match, reports it with the log that sentLog makes, and returns the log now
    // in the store beside the expected one, both as plain JSON text.
    auto playAndKeep = [&](const std::function<std::string(const MultiplayLogModel& normal)>& sentLog) {
        json r = StartResult(server.Fn(t, "gameStart", {{"shouldReturnJson", true}}));
        BattleRecord fought = records::Fought(records::Record(r, BattleType::MULTIPLAYER, {Unit("CharacterHumanPeasant", 5, 8)}),
                                              records::OpponentOf(r));
        MultiplayLogModel normal;
        // Only the deployment is filled in; the player fields keep their defaults, which is the
        // form the server has to store.
        normal.deploymentList = fought.deploymentList;
        Answer a = server.Fn(t, "gameComplete", records::Report(fought, fought.result == "WIN", 1500, sentLog(normal)));
        EXPECT_EQ(a.status, 200) << a.body;
        std::string kept;
        int64_t id = server.AccountIdOf(t);
        server.storage->Read([&](StoreTransaction& tx) { kept = tx.PlayLogOf(id).value_or(""); });
        // A stored text that does not decompress becomes a fixed phrase, so the comparison fails
        // with a readable difference.
        return std::make_pair(StringCompressor::DecompressString(kept).value_or("not compressed text"), normal.ToJson());
    };
    struct Case {
        const char* what;
        std::function<std::string(const MultiplayLogModel&)> sent;
    } cases[] = {
        {"no log", [](const MultiplayLogModel&) { return std::string(); }},
        {"the normal form", [](const MultiplayLogModel& n) { return StringCompressor::CompressString(n.ToJson()); }},
        {"player fields filled",
         [](const MultiplayLogModel& n) {
             MultiplayLogModel named = n;
             named.playerName = "Someone Else#1234";
             named.playerElo = 3000;
             return StringCompressor::CompressString(named.ToJson());
         }},
        {"another deployment",
         [](const MultiplayLogModel& n) {
             MultiplayLogModel other = n;
             other.deploymentList.push_back(other.deploymentList.front());
             // The copied peasant moves from (5, 8) to (1, 8), so the sent log is a plausible army
             // that differs from the record by one unit.
             other.deploymentList.back().x = 1;
             return StringCompressor::CompressString(other.ToJson());
         }},
        {"not compressed text", [](const MultiplayLogModel& n) { return n.ToJson(); }},
    };
    for (const Case& c : cases) {
        auto [kept, normal] = playAndKeep(c.sent);
        // All five cases expect the same form, so even with no log sent the server has to build it
        // from the record.
        EXPECT_EQ(kept, normal) << c.what;
    }
}
