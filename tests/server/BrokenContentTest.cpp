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
