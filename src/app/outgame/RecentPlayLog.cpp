/*
 * Converts a battle log into a campaign, formats that as JSON and stores it; Write runs the whole
 * chain through CampaignText and ToCampaign.
 */
#include "app/outgame/RecentPlayLog.h"

#include <filesystem>
#include <system_error>

#include "data/JsonFormatter.h"
#include "data/MultiplayLogModel.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Resources.h"

CampaignModel RecentPlayLog::ToCampaign(MultiplayLogModel& playLog) {
    CampaignModel campaign;
    for (DeployModel& deployment : playLog.deploymentList) {
        // Removed deployments are skipped before their add time is touched, so only the copied
        // entries change in the log. Delete times of 0, 12.5 and 0 give two enemies.
        if (deployment.deleteTime != 0.0f) continue;
        deployment.addTime = 0.0f;
        campaign.enemyDataList.push_back(deployment);
    }
    campaign.costLimit = kCostLimit;
    campaign.boardSize = {kBoardSide, kBoardSide};
    return campaign;
}

std::string RecentPlayLog::CampaignText(MultiplayLogModel& playLog) { return JsonFormatter::FormatJson(ToCampaign(playLog).ToJson()); }

std::string RecentPlayLog::FilePath() { return DataFilePath(kFileName); }

bool RecentPlayLog::Write(MultiplayLogModel& playLog) {
    // Written beside the old file and then moved over it, so an interrupted write keeps the old one.
    const std::string path = FilePath();
    const std::string partial = path + ".partial";
    std::error_code error;
    // The rename runs only after the text was written, and the comma makes its error code the
    // result. When the write itself fails, error stays empty and the log line carries no cause.
    if (!WriteFileText(partial, CampaignText(playLog)) || (std::filesystem::rename(partial, path, error), error)) {
        Log::Error("RecentPlayLog.Write: cannot write " + path + (error ? ": " + error.message() : std::string()));
        std::filesystem::remove(partial, error);
        return false;
    }
    Log::Info("RecentPlayLog.Write: the last battle is written to " + std::string(kFileName));
    return true;
}
