#include <gtest/gtest.h>

#include "ServerHarness.h"
#include "data/StringCompressor.h"
#include "server/EloRating.h"

using namespace harness;

namespace {

json Entry(const std::string& id, int level = 1, int x = 1, int y = 2, double add = 2.5, double del = 0.0) {
    return {{"characterId", id}, {"level", level}, {"x", x}, {"y", y}, {"addTime", add}, {"deleteTime", del}};
}

std::string Compressed(const json& deployments, const std::string& name = "") {
    json log = {{"playerName", name}, {"playerElo", 0}, {"playerRank", 0}, {"deploymentList", deployments}};
    return StringCompressor::CompressString(log.dump());
}

json Report(int mode, bool won, int type = -1, int stage = -1, const std::string& log = "", int enemyElo = 0) {
    return {{"fightResultMode", mode},
            {"fightCampaignType", type},
            {"fightCurrentCampaignIdx", stage},
            {"fightResultProgressTutorial", 0},
            {"fightResultProgressHuman", 0},
            {"fightResultProgressMonster", 0},
            {"fightResultDidWin", won},
            {"fightResultEnemyElo", enemyElo},
            {"fightResultPlayLog", log}};
}

Answer Play(ServerHarness& s, const std::string& ticket, const json& report) {
    EXPECT_EQ(s.Fn(ticket, "gameStart", {{"shouldReturnJson", report["fightResultMode"] == 2}}).status, 200);
    return s.Fn(ticket, "gameComplete", report);
}

}  // namespace

TEST(Match, CampaignProgressAdvancesOnlyForAWinOfTheNextStage) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    struct Step {
        int type, stage;
        bool won;
        int coins;
        const char* progressAfter;  // human campaign (type 1); nullptr = absent
    } steps[] = {
        {1, 1, true, 0, nullptr},   // stage 1 is not open before stage 0 is cleared
        {1, 0, false, 10, nullptr},  // a loss
        {1, 0, true, 200, "0"},      // the next stage, won: cleared
        {1, 0, true, 50, "0"},       // a cleared stage again
        {1, 2, true, 0, "0"},        // two ahead
        {1, 1, true, 200, "1"},
    };
    for (const Step& s : steps) {
        Answer a = Play(server, t, Report(0, s.won, s.type, s.stage));
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(a.data()["functionResult"]["reward_coin"], s.coins) << "stage " << s.stage;
        json ro = server.ReadOnly(t);
        if (s.progressAfter)
            EXPECT_EQ(ro["progress_campaign_human"], s.progressAfter);
        else
            EXPECT_FALSE(ro.contains("progress_campaign_human"));
    }
    EXPECT_FALSE(server.ReadOnly(t).contains("progress_campaign_monster"));
    EXPECT_EQ(server.Balances(t)["CO"], 1000 + 10 + 200 + 50 + 200);
}

TEST(Match, GameCompleteClosesTheOpenMatchOnce) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    EXPECT_EQ(server.Fn(t, "gameComplete", Report(1, false)).status, 409);  // nothing started
    ASSERT_EQ(server.Fn(t, "gameStart", {{"shouldReturnJson", false}}).status, 200);
    EXPECT_EQ(server.Fn(t, "gameComplete", Report(2, true, -1, -1, Compressed(json::array()))).status, 409);  // wrong kind
    Answer done = server.Fn(t, "gameComplete", Report(1, false));
    ASSERT_EQ(done.status, 200);
    EXPECT_EQ(done.data()["functionResult"], (json{{"reward_coin", 0}, {"current_elo", 1500}}));
    EXPECT_EQ(server.Fn(t, "gameComplete", Report(1, false)).status, 409);
    // stage and campaign must be real
    ASSERT_EQ(server.Fn(t, "gameStart", {{"shouldReturnJson", false}}).status, 200);
    EXPECT_EQ(server.Fn(t, "gameComplete", Report(0, true, 1, 3)).status, 400);   // the fixture has 3 human stages
    EXPECT_EQ(server.Fn(t, "gameComplete", Report(0, true, 3, 0)).status, 400);
    EXPECT_EQ(server.Fn(t, "gameComplete", Report(0, true, 1, 2)).status, 200);  // the match stayed open
}

TEST(Match, MultiplayerHandsOutTheClosestStoredLogAndRatesAgainstItsRealRating) {
    ServerHarness server;
    std::string strong = server.SignIn("strong"), weak = server.SignIn("weak"), fresh = server.SignIn("fresh");
    ASSERT_EQ(server.Call("SetDisplayName", {{"displayName", "Strong#1111"}}, strong).status, 200);
    ASSERT_EQ(server.Call("WritePlayerData", {{"data", {{"flag_id", "12"}}}}, strong).status, 200);

    // with no stored log anywhere, the opponent is the built-in sparring partner at the player's own rating
    Answer sparring = server.Fn(fresh, "gameStart", {{"shouldReturnJson", true}});
    ASSERT_EQ(sparring.status, 200);
    EXPECT_EQ(sparring.data()["functionResult"]["previous_play_log"], "");
    EXPECT_EQ(sparring.data()["functionResult"]["opponent_elo"], 1500);

    // "strong" wins twice, "weak" loses once; both leave their logs
    json strongArmy = json::array({Entry("CharacterHumanFootMan", 3, 4, 1, 2.5), Entry("CharacterElfArcher", 2, 5, 1, 3.25, 9.5)});
    for (int i = 0; i < 2; ++i) ASSERT_EQ(Play(server, strong, Report(2, true, -1, -1, Compressed(strongArmy, "ignored"))).status, 200);
    ASSERT_EQ(Play(server, weak, Report(2, false, -1, -1, Compressed(json::array({Entry("CharacterOrcPeon")})))).status, 200);

    Answer start = server.Fn(fresh, "gameStart", {{"shouldReturnJson", true}});
    ASSERT_EQ(start.status, 200);
    const json& r = start.data()["functionResult"];
    auto eloOf = [&](const std::string& ticket) { return server.Fn(ticket, "rankOfPlayer").data()["functionResult"]["elo"].get<int>(); };
    // the weak player (just below 1500) is closer to 1500 than the strong one (above 1530)
    int weakElo = eloOf(weak);
    EXPECT_LT(weakElo, 1500);
    EXPECT_GT(eloOf(strong), 1530);
    EXPECT_EQ(r["opponent_elo"], weakElo);
    EXPECT_EQ(r["opponent_rank"], EloRating::TierOfElo(weakElo));
    EXPECT_EQ(r["flag_id"], 195);  // no flag chosen

    // after "weak" climbs above "strong", a fresh player at 1500 meets "strong"'s log
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Play(server, weak, Report(2, true, -1, -1, Compressed(json::array()))).status, 200);
    start = server.Fn(fresh, "gameStart", {{"shouldReturnJson", true}});
    const json& r2 = start.data()["functionResult"];
    EXPECT_EQ(r2["opponent_name"], "Strong#1111");
    EXPECT_EQ(r2["flag_id"], 12);
    auto text = StringCompressor::DecompressString(r2["previous_play_log"].get<std::string>());
    ASSERT_TRUE(text.has_value());
    json handedOut = json::parse(*text);
    EXPECT_EQ(handedOut["playerName"], "");  // the stored log carries no player fields
    EXPECT_EQ(handedOut["deploymentList"], strongArmy);

    // the result is rated against the matched rating, whatever the client says the enemy had
    int opponent = r2["opponent_elo"];
    Answer done = server.Fn(fresh, "gameComplete", Report(2, true, -1, -1, Compressed(json::array()), 1500));
    ASSERT_EQ(done.status, 200);
    EXPECT_EQ(done.data()["functionResult"]["current_elo"], EloRating::Updated(1500, opponent, true, 32));
    EXPECT_EQ(done.data()["functionResult"]["reward_coin"], 100);
}

TEST(Match, BadPlayLogsAreRefusedAndTheMatchStaysOpen) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    json tooMany = json::array();
    for (int i = 0; i < 2001; ++i) tooMany.push_back(Entry("CharacterOrcPeon"));
    std::string gzipOnly = StringCompressor::Base64Encode(StringCompressor::Gzip("{\"deploymentList\":[]}"));
    std::string wrongLength = StringCompressor::Base64Encode(std::string("\x05\x00\x00\x00", 4) + StringCompressor::Gzip("{}"));
    struct Case {
        const char* what;
        std::string log;
    } cases[] = {
        {"empty text", ""},
        {"not base64", "!!!not base64!!!"},
        {"no length prefix", gzipOnly},
        {"length prefix off", wrongLength},
        {"not gzip", StringCompressor::Base64Encode(std::string("\x10\x00\x00\x00", 4) + "plain text, no gzip")},
        {"not json", StringCompressor::CompressString("not json")},
        {"list not a list", StringCompressor::CompressString("{\"deploymentList\":5}")},
        {"unknown unit", Compressed(json::array({Entry("CharacterSpaceMarine")}))},
        {"level 0", Compressed(json::array({Entry("CharacterOrcPeon", 0)}))},
        {"level 13", Compressed(json::array({Entry("CharacterOrcPeon", 13)}))},
        {"tile out of range", Compressed(json::array({Entry("CharacterOrcPeon", 1, -1)}))},
        {"removed before placed", Compressed(json::array({Entry("CharacterOrcPeon", 1, 1, 1, 5.0, 2.0)}))},
        {"time out of range", Compressed(json::array({Entry("CharacterOrcPeon", 1, 1, 1, 1e9)}))},
        {"too many entries", Compressed(tooMany)},
        {"nested too deeply", StringCompressor::CompressString("{\"deploymentList\":" + std::string(50000, '[') + std::string(50000, ']') + "}")},
    };
    ASSERT_EQ(server.Fn(t, "gameStart", {{"shouldReturnJson", true}}).status, 200);
    for (const Case& c : cases) EXPECT_EQ(server.Fn(t, "gameComplete", Report(2, true, -1, -1, c.log)).status, 400) << c.what;
    Answer ok = server.Fn(t, "gameComplete", Report(2, true, -1, -1, Compressed(json::array({Entry("CharacterOrcPeon", 12, 255, 0)}))));
    EXPECT_EQ(ok.status, 200) << ok.body;
}
