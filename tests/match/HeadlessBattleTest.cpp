#include <gtest/gtest.h>

#include <unistd.h>
#include "match/HeadlessBattle.h"

#include <cstdio>
#include <filesystem>

#include "match/BattleRules.h"
#include "platform/Resources.h"

namespace {
std::string Fixture(const char* name) { return std::string(BRELVAK_TEST_DIR) + "/fixtures/" + name; }
std::string Campaign(const char* name) { return Resources::ContentRoot() + "/campaigns/" + name + ".json"; }

HeadlessBattleResult Fight(const std::string& a, const std::string& b, uint64_t seed,
                           float maxSeconds = float(BattleRules::kTimeLimitSeconds)) {
    std::string error;
    auto team1 = HeadlessBattle::ReadArmy(a, &error);
    EXPECT_TRUE(team1) << error;
    auto team2 = HeadlessBattle::ReadArmy(b, &error);
    EXPECT_TRUE(team2) << error;
    auto result = HeadlessBattle::Run(*team1, *team2, seed, 1, maxSeconds, &error);
    EXPECT_TRUE(result) << error;
    return result.value_or(HeadlessBattleResult{});
}
}  // namespace

TEST(HeadlessBattle, SameSeedSameBattleAndTheResultFollowsTheSurvivingCost) {
    HeadlessBattleResult first = Fight(Fixture("alliance_small.json"), Campaign("campaign_human_01"), 11);
    HeadlessBattleResult again = Fight(Fixture("alliance_small.json"), Campaign("campaign_human_01"), 11);
    EXPECT_EQ(first.result, again.result);
    EXPECT_EQ(first.frames, again.frames);
    EXPECT_EQ(first.team1CurrentCost, again.team1CurrentCost);
    EXPECT_EQ(first.team2CurrentCost, again.team2CurrentCost);
    EXPECT_EQ(first.positionsHash, again.positionsHash);
    // The footman removed during the deployment does not fight: four units stand, two footmen
    // (10 each) and two archers (12 each).
    EXPECT_EQ(first.team1TotalCost, 44);
    // Three peons (5 each) and a javelin thrower (10), all level 1, against them at level 3: a
    // footman hits a peon for 11 (77 hit points: 7 hits) and takes trunc(0.85 * 7) = 5 (129 hit
    // points: 26 hits), and the archers' 16 a shot carry 15 m, past the thrower's 10 m. The
    // peons and the thrower fall; the result follows the cost left standing.
    EXPECT_EQ(first.team2TotalCost, 25);
    EXPECT_EQ(first.team2CurrentCost, 0);
    EXPECT_GT(first.team1CurrentCost, 0);
    EXPECT_EQ(first.result, "WIN");
}

TEST(HeadlessBattle, NobodyOnEitherSideNeverEnds) {
    HeadlessBattleResult r = Fight(Fixture("empty.json"), Fixture("empty.json"), 1, 5.0f);
    EXPECT_EQ(r.result, "UNFINISHED");
    EXPECT_NEAR(r.battleSeconds, 5.0f, 0.02f);
}

TEST(HeadlessBattle, OneSideAloneWinsAtOnce) {
    HeadlessBattleResult r = Fight(Fixture("alliance_small.json"), Fixture("empty.json"), 1);
    EXPECT_EQ(r.result, "WIN");
    EXPECT_LT(r.battleSeconds, 0.5f);
}

TEST(HeadlessBattle, BrokenArmiesAreRefusedWithFileAndEntry) {
    struct Case {
        std::string file;
        const char* fragment;
    };
    const Case cases[] = {{Fixture("unknown_unit.json"), "entry 0 (CharacterNobody): unknown unit"},
                          {Fixture("outside_board.json"), "tile (14, 1) is outside the board"}};
    for (const auto& c : cases) {
        std::string error;
        auto team1 = HeadlessBattle::ReadArmy(c.file, &error);
        ASSERT_TRUE(team1) << error;
        auto team2 = HeadlessBattle::ReadArmy(Fixture("empty.json"), &error);
        EXPECT_FALSE(HeadlessBattle::Run(*team1, *team2, 1, 1, 10, &error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(HeadlessBattle::ReadArmy(Fixture("missing.json"), &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// A play log fights with its timing, as the game replays an opponent: what stands at the end of
// its deployment fights, an entry with addTime 0 never does. A campaign file without
// "enemyDataList" is an army of nobody.
TEST(HeadlessBattle, PlayLogsAreReplayedWithTheirTimingAndEmptyCampaignsFieldNobody) {
    const std::string timed = (std::filesystem::temp_directory_path() / ("brelvak_timed_" + std::to_string(::getpid()) + ".json")).string();
    WriteFileText(timed, R"({"deploymentList": [
        {"characterId": "CharacterHumanFootMan", "x": 4, "y": 8, "addTime": 1.0, "deleteTime": 0},
        {"characterId": "CharacterHumanKnight", "x": 6, "y": 8, "addTime": 0, "deleteTime": 0},
        {"characterId": "CharacterHumanKnight", "x": 2, "y": 8, "addTime": 1.0, "deleteTime": 3.0}]})");
    const std::string nobody =
        (std::filesystem::temp_directory_path() / ("brelvak_nobody_" + std::to_string(::getpid()) + ".json")).string();
    WriteFileText(nobody, R"({"campaignType": 1, "costLimit": 100})");
    HeadlessBattleResult r = Fight(timed, nobody, 3, 30.0f);
    EXPECT_EQ(r.team1TotalCost, 10);  // the footman alone
    EXPECT_EQ(r.team2TotalCost, 0);
    EXPECT_EQ(r.result, "WIN");
    std::remove(timed.c_str());
    std::remove(nobody.c_str());
}
