#pragma once
// Battle records as a game would report them: built from what gameStart handed out and a
// deployment, fought here exactly as the server fights them, so a test knows the true result.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/DeployModel.h"
#include "data/MultiplayLogModel.h"
#include "data/StringCompressor.h"
#include "match/BattleRecord.h"
#include "match/BattleResimulator.h"

namespace records {

using nlohmann::json;

inline DeployModel Unit(const std::string& id, int x, int y, int level = 1, float add = 2.5f, float del = 0.0f) {
    return {id, level, x, y, add, del};
}

// The opponent log a multiplayer gameStart answer handed out.
inline std::optional<MultiplayLogModel> OpponentOf(const json& startResult) {
    if (!startResult.contains("previous_play_log")) return std::nullopt;
    auto text = StringCompressor::DecompressString(startResult["previous_play_log"].get<std::string>());
    if (!text) return std::nullopt;
    return MultiplayLogModel::FromJson(*text);
}

// A record of the battle gameStart (its functionResult) handed out, not yet fought.
inline BattleRecord Record(const json& startResult, BattleType type, std::vector<DeployModel> deployment, int campaignType = -1,
                           int campaignIdx = -1, int campaignMap = 1) {
    BattleRecord r;
    r.simVersion = startResult.value("sim_version", "");
    r.contentHash = startResult.value("content_hash", "");
    r.seed = startResult.value("battle_seed", int64_t(-1));
    r.map = type == BattleType::CAMPAIGN ? campaignMap : startResult.value("battle_map", 0);
    r.battleType = type;
    r.campaignType = campaignType;
    r.campaignIdx = campaignIdx;
    r.deploymentList = std::move(deployment);
    return r;
}

// The record with the result and frames of its battle, fought as the server fights it.
inline BattleRecord Fought(BattleRecord record, const std::optional<MultiplayLogModel>& opponent = std::nullopt) {
    std::string error;
    auto result = BattleResimulator::Run(record, opponent ? &*opponent : nullptr, &error);
    EXPECT_TRUE(result) << "the test's own battle could not be fought: " << error;
    if (result) {
        record.result = result->result;
        record.frames = int64_t(result->frames);
    }
    return record;
}

// A "gameComplete" argument record carrying the battle record.
inline json Report(const BattleRecord& record, bool didWin, int enemyElo = 0, const std::string& playLog = "") {
    return {{"fightResultMode", int(record.battleType)},
            {"fightCampaignType", record.campaignType},
            {"fightCurrentCampaignIdx", record.campaignIdx},
            {"fightResultProgressTutorial", 0},
            {"fightResultProgressHuman", 0},
            {"fightResultProgressMonster", 0},
            {"fightResultDidWin", didWin},
            {"fightResultEnemyElo", enemyElo},
            {"fightResultPlayLog", playLog},
            {"fightResultBattleRecord", record.ToCompressed()}};
}

// An honest report: the claim is the battle's own result.
inline json HonestReport(const BattleRecord& fought, int enemyElo = 0) { return Report(fought, fought.result == "WIN", enemyElo); }

}  // namespace records
