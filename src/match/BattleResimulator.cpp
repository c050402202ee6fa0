/*
 * Turns a battle record into a plan for the headless battle and fights it. PlanOf copies the seed,
 * map, bonus and surrender, takes team 1 from the record, and chooses team 2's source by battle
 * type. Run passes that plan on, or returns empty with PlanOf's reason when there is none. The
 * record's claimed result and frames are not consulted, so comparing them with the outcome is up
 * to the caller.
 */
#include "match/BattleResimulator.h"

#include <algorithm>

#include "data/CampaignDataManager.h"
#include "data/MultiplayLogModel.h"
#include "match/BattleController.h"
#include "match/BattleRules.h"

namespace {

template <typename T>
std::optional<T> Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return std::nullopt;
}

// The same filter as StandingTeam1, for a list that is not the record's own team 1.
std::vector<DeployModel> Standing(const std::vector<DeployModel>& list) {
    std::vector<DeployModel> out;
    for (const DeployModel& e : list)
        if (e.deleteTime == 0) out.push_back(e);
    return out;
}

}  // namespace

std::optional<BattlePlan> BattleResimulator::PlanOf(const BattleRecord& record, const MultiplayLogModel* opponent, std::string* error) {
    // Checked here too because a record built in code has not passed through the bounds of
    // FromJson.
    if (record.map < 1 || record.map > 3)
        return Fail<BattlePlan>(error, "the record's map " + std::to_string(record.map) + " is not 1, 2 or 3");
    BattlePlan plan;
    plan.battleType = record.battleType;
    plan.seed = uint64_t(record.seed);
    plan.map = record.map;
    plan.bonusCost = record.bonusCost;
    plan.surrenderFrame = record.surrenderFrame;
    // The game's own limit: a battle still undecided then is a draw, never unfinished.
    plan.maxSeconds = float(BattleRules::kTimeLimitSeconds);
    plan.team1.source = "the record's deployment";
    plan.team1.units = record.StandingTeam1();
    switch (record.battleType) {
        case BattleType::CAMPAIGN: {
            // Rejecting negative values first matters: the type is cast to an enum and the stage
            // to size_t, where -1 would become a huge index.
            if (record.campaignType < 0 || record.campaignType > 2 || record.campaignIdx < 0)
                return Fail<BattlePlan>(error, "a campaign record needs a campaign type and stage");
            std::vector<int32_t> broken;
            const auto stages = CampaignDataManager::LoadCampaign(CampaignType(record.campaignType), &broken);
            if (size_t(record.campaignIdx) >= stages.size())
                return Fail<BattlePlan>(
                    error, "campaign " + std::to_string(record.campaignType) + " has no stage " + std::to_string(record.campaignIdx));
            // A stage can lie within the list and still have failed to load, so being in range is
            // not enough to use it.
            if (std::find(broken.begin(), broken.end(), record.campaignIdx) != broken.end())
                return Fail<BattlePlan>(error, "campaign " + std::to_string(record.campaignType) + " stage " +
                                                   std::to_string(record.campaignIdx) + " did not load");
            const CampaignModel& stage = stages[size_t(record.campaignIdx)];
            // A stage without a map id uses map 1. Text that is not a number gives 0, which never
            // equals the record's map, already known to be 1 to 3, so such a stage is refused.
            const int stageMap = stage.campaignMapId.empty() ? 1 : std::atoi(stage.campaignMapId.c_str());
            if (stageMap != record.map)
                return Fail<BattlePlan>(
                    error, "the record's map " + std::to_string(record.map) + " is not the stage's map " + std::to_string(stageMap));
            plan.team2.source = "the campaign stage";
            plan.team2.units = stage.enemyDataList;
            plan.team2.boardSize = stage.boardSize;
            break;
        }
        case BattleType::MULTIPLAYER:
            if (!opponent) return Fail<BattlePlan>(error, "a multiplayer record needs the opponent's play log");
            plan.team2.source = "the opponent's play log";
            // The whole log is passed on, removed entries included, because this army is replayed
            // with its timing instead of being set down as it finally stood.
            plan.team2.units = opponent->deploymentList;
            plan.team2.timed = true;
            plan.team2.leaveOutBroken = true;
            break;
        case BattleType::SANDBOX:
            plan.team2.source = "the record's second army";
            // Removed units are left out here, as for team 1, since this army is placed in its
            // final state.
            plan.team2.units = Standing(record.team2DeploymentList);
            plan.team2OnTouchableBoard = true;
            break;
    }
    return plan;
}

std::optional<HeadlessBattleResult> BattleResimulator::Run(const BattleRecord& record, const MultiplayLogModel* opponent,
                                                           std::string* error) {
    // PlanOf has already filled in the error when it returns empty, so nothing is added to it
    // here.
    auto plan = PlanOf(record, opponent, error);
    if (!plan) return std::nullopt;
    return HeadlessBattle::Run(*plan, error);
}
