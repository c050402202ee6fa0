#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MatchFixture.h"
#include "data/MultiplayLogModel.h"
#include "match/BattleController.h"
#include "match/BattleRecord.h"
#include "match/BattleReplay.h"
#include "match/BattleResimulator.h"
#include "match/BattleRules.h"
#include "match/SimVersion.h"
#include "platform/Resources.h"

// Recorded battles with the outcome they had when they were stored (battles/expected.json): one
// for each kind of attack, large units, a self-explosion chain, a surrender, a campaign stage and
// a timed multiplayer replay. A change that moves any of them changes the battle rules: it stores
// the new outcomes and raises the rules' version (SimVersion) in the same commit.
TEST(StoredBattles, EveryStoredBattleEndsAsStored) {
    const std::string dir = std::string(BRELVAK_TEST_DIR) + "/battles/";
    const auto expected = nlohmann::json::parse(ReadFileText(dir + "expected.json").value());
    EXPECT_EQ(expected["simVersion"].get<std::string>(), SimVersion::Current())
        << "the stored outcomes were made with other rules: store them again";
    ASSERT_GE(expected["battles"].size(), 8u);
    for (const auto& [name, want] : expected["battles"].items()) {
        SCOPED_TRACE(name);
        std::string error;
        auto record = BattleRecord::FromText(ReadFileText(dir + name + ".record.json").value(), &error);
        ASSERT_TRUE(record) << error;
        std::optional<MultiplayLogModel> opponent;
        if (auto text = ReadFileText(dir + name + ".opponent.json")) opponent = MultiplayLogModel::FromJson(*text);
        auto fought = BattleResimulator::Run(*record, opponent ? &*opponent : nullptr, &error);
        ASSERT_TRUE(fought) << error;
        EXPECT_EQ(fought->result, want["result"].get<std::string>());
        EXPECT_EQ(fought->team1CurrentCost, want["team1CurrentCost"].get<int>());
        EXPECT_EQ(fought->team2CurrentCost, want["team2CurrentCost"].get<int>());
        EXPECT_EQ(fought->frames, want["frames"].get<uint64_t>());
        EXPECT_EQ(fought->positionsHash, want["positionsHash"].get<std::string>());
    }
}

// Each stored record written again holds the stored members with their values, and its written
// form reads back to the same text.
TEST(StoredBattles, RecordsAreWrittenBackAsStored) {
    const std::string dir = std::string(BRELVAK_TEST_DIR) + "/battles/";
    const auto expected = nlohmann::json::parse(ReadFileText(dir + "expected.json").value());
    for (const auto& [name, want] : expected["battles"].items()) {
        const std::string stored = ReadFileText(dir + name + ".record.json").value();
        std::string error;
        auto record = BattleRecord::FromText(stored, &error);
        ASSERT_TRUE(record) << name << ": " << error;
        const std::string written = record->ToJson();
        EXPECT_EQ(nlohmann::json::parse(written), nlohmann::json::parse(stored)) << name;
        EXPECT_EQ(BattleRecord::FromJson(written, &error)->ToJson(), written) << name;
    }
}

// The game's own in-game scene, watching each stored battle again from its record, ends it as stored.
TEST(StoredBattles, TheGameWatchingThemAgainEndsEachAsStored) {
    const std::string dir = std::string(BRELVAK_TEST_DIR) + "/battles/";
    const auto expected = nlohmann::json::parse(ReadFileText(dir + "expected.json").value());
    for (const auto& [name, want] : expected["battles"].items()) {
        SCOPED_TRACE(name);
        std::string error;
        const std::string opponent = ReadFileText(dir + name + ".opponent.json") ? dir + name + ".opponent.json" : "";
        auto replay = BattleReplay::FromFiles(dir + name + ".record.json", opponent, &error);
        ASSERT_TRUE(replay) << error;
        MatchFixture f(replay->record.battleType);
        f.world->fixedStep = BattleRules::kFrameStep;
        f.inter->pendingReplay = *replay;
        f.Load();
        ASSERT_TRUE(f.ingame()->IsReplay());
        ASSERT_TRUE(f.world->RunUntil([&] { return f.ingame()->isResultDecided; }, 700.0f));
        BattleController* battle = f.world->Instance<BattleController>();
        EXPECT_EQ(BattleResultTypeName(battle->Team1Result()), want["result"].get<std::string>());
        EXPECT_EQ(battle->Team1CostAtResult(), want["team1CurrentCost"].get<int>());
        EXPECT_EQ(battle->Team2CostAtResult(), want["team2CurrentCost"].get<int>());
        EXPECT_EQ(battle->Frames(), want["frames"].get<int64_t>());
        EXPECT_EQ(battle->PositionsHash(), want["positionsHash"].get<std::string>());
    }
}
