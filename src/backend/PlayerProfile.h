#pragma once
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/MultiplayLogModel.h"
#include "match/BattleTypes.h"

// The signed-in player as the game keeps it between backend calls: identity, name, balances,
// campaign progress, rating and tier, the current opponent and the leaderboard. Filled by the
// backend's answers; ForgetPlayer returns it to the state of nobody signed in.
class PlayerProfile {
public:
    using Clock = std::chrono::system_clock;

    // The name a player who never chose one is listed under (the server's opponent naming).
    static constexpr const char* kNamelessPlayer = "Player#0000";

    // ---- state, in declaration order
    std::optional<std::string> AuthKey;  // sign-in key: device id, or the platform user id
    std::optional<std::string> backendPlayerId;
    std::optional<std::string> nickName;  // display name with its "#NNNN" tail
    int freeCoin = 0;
    int coin = 0;
    int adTicket = 0;
    int dailyRewadTicktet = 0;
    CampaignProgress campaignProgress;  // tutorial, human, monster: last cleared index, -1 none
    int elo = 1500;
    int eloVersion = 0;
    // Whether the last answer about last week's reward had a result of the player in the season
    // that finished last (the player fought rated battles in it).
    bool lastSeasonTookPart = false;
    std::chrono::sys_seconds eloRefreshTime = MinimumDate();
    int tier = 14;
    std::optional<MultiplayLogModel> enemyMultiplayLog;
    BattleStartInfo battleStartInfo;  // the seed, map and versions the last game start handed out
    int enemyFlagId = 0;
    int userRank = -1;
    std::vector<std::pair<std::string, int>> leaderBoardData;  // display name -> elo, in rank order
    int dailyCount = 0;

    // ---- accessors
    std::string NickNameWithoutTail() const;
    int DailyCount() const { return dailyCount % 5; }
    int tutorialCampaignProgress() const { return campaignProgress.tutorialCampaignProgress; }
    int humanCampaignProgress() const { return campaignProgress.humanCampaignProgress; }
    int monsterCampaignProgress() const { return campaignProgress.monsterCampaignProgress; }
    void SetTutorialCampaignProgress(int v) { campaignProgress.tutorialCampaignProgress = v; }
    void SetHumanCampaignProgress(int v) { campaignProgress.humanCampaignProgress = v; }
    void SetMonsterCampaignProgress(int v) { campaignProgress.monsterCampaignProgress = v; }
    int UserRank() const { return userRank; }
    const std::vector<std::pair<std::string, int>>& GetRankingData() const { return leaderBoardData; }
    bool IsRankingDataNull() const { return leaderBoardData.empty(); }
    // "yyyy-MM-dd" of eloRefreshTime (UTC).
    std::string EloRefreshDateText() const;

    // What belonged to the signed-out player goes back to its defaults.
    void ForgetPlayer();

    static std::chrono::sys_seconds MinimumDate();
    // "2024-03-11T00:00:00Z" (also without the "Z", or with a space for the "T"); empty when not such a text.
    static std::optional<std::chrono::sys_seconds> ParseDateTime(const std::string& text);
};
