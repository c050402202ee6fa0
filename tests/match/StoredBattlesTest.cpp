#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/MultiplayLogModel.h"
#include "match/BattleRecord.h"
#include "match/BattleResimulator.h"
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
