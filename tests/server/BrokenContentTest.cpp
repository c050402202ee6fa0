// Content the server cannot fight with: a broken campaign stage refuses the reports of that stage
// alone, with its reason; every other report is fought as usual.
#include <gtest/gtest.h>

#include "BattleRecords.h"
#include "ServerHarness.h"
#include "data/TempContent.h"
#include "platform/Log.h"

using namespace harness;
using records::Unit;

namespace {

json StartOf(ServerHarness& s, const std::string& ticket, bool multiplayer) {
    Answer a = s.Fn(ticket, "gameStart", {{"shouldReturnJson", multiplayer}});
    EXPECT_EQ(a.status, 200) << a.body;
    return a.data()["functionResult"];
}

// A record of one peasant at human campaign `stage` (the stages 0..2 are fought on maps 1..3).
BattleRecord HumanStage(ServerHarness& s, const std::string& ticket, int stage) {
    return records::Record(StartOf(s, ticket, false), BattleType::CAMPAIGN, {Unit("CharacterHumanPeasant", 5, 0)}, 1, stage, stage + 1);
}

}  // namespace

TEST(BrokenContent, ABrokenCampaignStageRefusesOnlyItsOwnReports) {
    const struct {
        const char* why;
        const char* text;
        const char* reason;  // in the refusal
    } cases[] = {
        {"a board far too large", R"({"campaignType":1,"campaignMapId":"2","costLimit":30,"boardSize":{"x":1e9,"y":20}})", "boardSize"},
        {"a truncated file", R"({"campaignType":1,"campaignMapId":"2","costLim)", "campaign_human_02"},
        {"a map the content lacks", R"({"campaignType":1,"campaignMapId":"7","costLimit":30,"boardSize":{"x":20,"y":20}})",
         "campaignMapId"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempContent content;
        content.CopyBattleContent();
        content.Write("campaigns/campaign_human_02.json", c.text);
        Log::Clear();
        ServerHarness server;
        EXPECT_TRUE(Log::Contains("campaign_human_02")) << "the broken stage is named at start";
        std::string t = server.SignIn("d");

        BattleRecord broken = HumanStage(server, t, 1);  // no battle to fight: the claim is the game's
        broken.result = "LOSE";
        Answer refused = server.Fn(t, "gameComplete", records::Report(broken, false));
        EXPECT_EQ(refused.status, 500) << refused.body;
        const std::string message = refused.body.value("message", "");
        EXPECT_NE(message.find("campaign_human_02"), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;

        for (int stage : {0, 2}) {  // the stage after the broken one keeps its number
            Answer a = server.Fn(t, "gameComplete", records::HonestReport(records::Fought(HumanStage(server, t, stage))));
            EXPECT_EQ(a.status, 200) << "stage " << stage << ": " << a.body;
        }
        json start = StartOf(server, t, true);
        BattleRecord multiplayer = records::Fought(records::Record(start, BattleType::MULTIPLAYER, {Unit("CharacterHumanPeasant", 5, 0)}),
                                                   records::OpponentOf(start));
        Answer a = server.Fn(t, "gameComplete", records::HonestReport(multiplayer));
        EXPECT_EQ(a.status, 200) << a.body;
    }
}

// A unit whose template does not load cannot be placed in any battle, so it is not sold: the
// purchase is refused as an unknown unit, no coin is taken, the start tiers leave it out, and the
// server says so once when it starts.
TEST(BrokenContent, AUnitWhoseTemplateDoesNotLoadIsNotSold) {
    const struct {
        const char* why;
        const char* text;
    } cases[] = {
        {"a truncated file", R"({"characterId": "CharacterHumanKnight", "stat": {"cost": 40, "maxH)"},
        {"members of the wrong type", R"({"characterId": "CharacterHumanKnight", "stat": {"cost": "forty", "maxHP": [272]}})"},
    };
    const std::string knight = "CharacterHumanKnight";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempContent content;
        content.CopyBattleContent();
        content.Write("units/" + knight + ".json", c.text);
        Log::Clear();
        ServerHarness server;
        int said = 0;
        for (const Log::Line& line : Log::Lines()) said += line.text.find(knight + " is not sold") != std::string::npos;
        EXPECT_EQ(said, 1);
        std::string t = server.SignIn("d");

        auto upgrade = [&](const std::string& unit) {
            return server.Fn(t, "upgradeUnit", {{"targetUnit", unit}}).data()["functionResult"];
        };
        EXPECT_EQ(upgrade(knight), (json{{"result", false}, {"reason", "UI.Message.unknown_unit"}}));
        EXPECT_EQ(server.Balances(t)["CO"], 1000);
        EXPECT_FALSE(server.ReadOnly(t).contains("tier_" + knight));
        json titleData = server.Call("ReadTitleData", json::object(), t).data()["titleData"];
        json startTiers = json::parse(titleData["start_tier"].get<std::string>())["items"];
        for (const json& item : startTiers) EXPECT_NE(item["key"], knight);
        EXPECT_EQ(startTiers.size(), server.title.units.size() - 1);
        EXPECT_EQ(upgrade("CharacterOrcPeon")["result"], true);  // the others are still sold
    }
}
