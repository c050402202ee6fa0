#pragma once
#include <string>

#include "data/CampaignModel.h"

struct MultiplayLogModel;

// The last battle written as a campaign battle, so that a developer can replay the player's army
// as an enemy: the file "recent_play_log.json" in the data folder, replaced at every write.
class RecentPlayLog {
public:
    static constexpr const char* kFileName = "recent_play_log.json";
    static constexpr int32_t kCostLimit = 10;
    static constexpr float kBoardSide = 20.0f;

    // A campaign whose enemy army is every deployment of the log that was never removed, in log
    // order, each placed at the start (add time 0); cost limit 10, a 20 x 20 board, other fields
    // at their defaults. The log's own entries get the add time 0 too.
    static CampaignModel ToCampaign(MultiplayLogModel& playLog);
    // The campaign's indented JSON text.
    static std::string CampaignText(MultiplayLogModel& playLog);
    // Writes CampaignText to the file in the data folder; false (logged) when it cannot be written.
    static bool Write(MultiplayLogModel& playLog);
    static std::string FilePath();
};
