#include "match/BattleResimulator.h"

#include "data/CampaignDataManager.h"
#include "data/MultiplayLogModel.h"
#include "match/BattleController.h"

namespace {

template <typename T>
std::optional<T> Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return std::nullopt;
}

std::vector<DeployModel> Standing(const std::vector<DeployModel>& list) {
    std::vector<DeployModel> out;
    for (const DeployModel& e : list)
        if (e.deleteTime == 0) out.push_back(e);
    return out;
}

}  // namespace

std::optional<BattleSpec> BattleResimulator::SpecOf(const BattleRecord& record, const MultiplayLogModel* opponent, std::string* error) {
    if (record.map < 1 || record.map > 3) return Fail<BattleSpec>(error, "the record's map " + std::to_string(record.map) + " is not 1, 2 or 3");
    BattleSpec spec;
    spec.battleType = record.battleType;
    spec.seed = uint64_t(record.seed);
    spec.map = record.map;
    spec.bonusCost = record.bonusCost;
    spec.surrenderFrame = record.surrenderFrame;
    // The game's own limit: a battle still undecided then is a draw, never unfinished.
    spec.maxSeconds = float(BattleController::kTimeLimitFrames / BattleController::kFramesPerSecond);
    spec.team1.source = "the record's deployment";
    spec.team1.units = record.StandingTeam1();
    switch (record.battleType) {
        case BattleType::CAMPAIGN: {
            if (record.campaignType < 0 || record.campaignType > 2 || record.campaignIdx < 0)
                return Fail<BattleSpec>(error, "a campaign record needs a campaign type and stage");
            const auto stages = CampaignDataManager::LoadCampaign(CampaignType(record.campaignType));
            if (size_t(record.campaignIdx) >= stages.size())
                return Fail<BattleSpec>(error, "campaign " + std::to_string(record.campaignType) + " has no stage " + std::to_string(record.campaignIdx));
            const CampaignModel& stage = stages[size_t(record.campaignIdx)];
            const int stageMap = stage.campaignMapId.empty() ? 1 : std::atoi(stage.campaignMapId.c_str());
            if (stageMap != record.map)
                return Fail<BattleSpec>(error, "the record's map " + std::to_string(record.map) + " is not the stage's map " + std::to_string(stageMap));
            spec.team2.source = "the campaign stage";
            spec.team2.units = stage.enemyDataList;
            spec.team2.boardSize = stage.boardSize;
            break;
        }
        case BattleType::MULTIPLAYER:
            if (!opponent) return Fail<BattleSpec>(error, "a multiplayer record needs the opponent's play log");
            spec.team2.source = "the opponent's play log";
            spec.team2.units = opponent->deploymentList;
            spec.team2.timed = true;
            spec.team2.leaveOutBroken = true;
            break;
        case BattleType::SANDBOX:
            spec.team2.source = "the record's second army";
            spec.team2.units = Standing(record.team2DeploymentList);
            spec.team2OnTouchableBoard = true;
            break;
    }
    return spec;
}

std::optional<HeadlessBattleResult> BattleResimulator::Run(const BattleRecord& record, const MultiplayLogModel* opponent, std::string* error) {
    auto spec = SpecOf(record, opponent, error);
    if (!spec) return std::nullopt;
    return HeadlessBattle::Run(*spec, error);
}
