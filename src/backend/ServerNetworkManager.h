#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/BuildInfo.h"
#include "data/CampaignType.h"
#include "data/MultiplayLogModel.h"
#include "match/BattleTypes.h"
#include "app/IngameController.h"
#include "platform/BackendClient.h"
#include "platform/Component.h"

// The one object through which the game talks to the backend. Holds the player's state (identity,
// name, balances, campaign progress, rating and tier, the current opponent, the leaderboard) and
// the title configuration read at sign-in. Application-wide manager: ServerNetworkManager::Instance().
// Every operation returns at once; its callbacks run later on the main thread, a missing one is
// skipped. Sign-in keys and platform user ids are never written to the log.
class ServerNetworkManager : public Component {
public:
    using Action = std::function<void()>;
    using ReasonAction = std::function<void(const std::string&)>;
    using OptionalReasonAction = std::function<void(const std::optional<std::string>&)>;
    using Clock = std::chrono::system_clock;

    static ServerNetworkManager* Instance();

    // ---- settings
    std::string titleId = "brelvak";
    std::string applicationVersion = BuildInfo::Version();  // compared with the title's "min_version"
    BackendClient* backendClient = nullptr;    // null: BackendClient::Current()

    // ---- state, in declaration order
    std::optional<std::string> AuthKey;  // sign-in key: device id, or the platform user id
    std::optional<std::string> backendPlayerId;
    std::optional<std::string> nickName;  // display name with its "#NNNN" tail
    int freeCoin = 0;
    int coin = 0;
    int adTicket = 0;
    int dailyRewadTicktet = 0;
    std::map<std::string, int> defaultTierOfUnitList;
    std::map<std::string, int> tierToPriceList;  // "price_tier_NN" -> coins
    CampaignProgress campaignProgress;           // tutorial, human, monster: last cleared index, -1 none
    int elo = 1500;
    int eloVersion = 0;
    // Whether the last answer about last week's reward had a result of the player in the season
    // that finished last (the player fought rated battles in it).
    bool lastSeasonTookPart = false;
    std::chrono::sys_seconds eloRefreshTime = MinimumDate();
    int tier = 14;
    std::string androidRewardedAdUnitId;
    std::optional<MultiplayLogModel> enemyMultiplayLog;
    // The daily reward board the backend pays, by day (title data "daily_reward_coins"); empty
    // until the title data said.
    std::vector<int> dailyRewardCoins;
    BattleStartInfo battleStartInfo;  // the seed, map and versions the last game start handed out
    int enemyFlagId = 0;
    int numberOfFakeMultiplayLogs = 3;
    std::string newsLink;
    int userRank = -1;
    std::vector<std::pair<std::string, int>> leaderBoardData;  // display name -> elo, in rank order
    // The name a player who never chose one is listed under (the server's opponent naming).
    static constexpr const char* kNamelessPlayer = "Player#0000";
    int dailyCount = 0;

    void Awake() override;

    // ---- accessors
    bool IsLoggedIn() const;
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
    // The price of reaching `tier`; 0 when the title data gave none.
    int PriceOfTier(int tier) const;

    // ---- sign-in and player state
    void Login(Action onSuccess, ReasonAction onFailure);
    void GetTitleData(Action onSuccess, ReasonAction onFailure);
    void GetCatalog(Action onSuccess, Action onFailure);
    void GetInventory(Action onSuccess, Action onFailure);
    void CheckUnitPurchasedAndLevel(const std::map<std::string, std::string>& dataFromServer);
    void GetRank(Action onSuccess, Action onFailure);

    // ---- economy
    void PurchaseOrLevelupUnit(const std::string& targetUnitId, bool isFreeUpgrade, ReasonAction onSuccess,
                               OptionalReasonAction onFailure);
    void ReceiveFreeCoin(Action onSuccess, Action onFailure);
    void RedeemCoupon(const std::string& code, Action onSuccess, Action onFailure);
    void RequestDailyReward(std::function<void(int)> onSuccess, Action onFailure);

    // ---- matches, rating and leaderboard
    // The failure callbacks of the match reports receive the localisation key of what the player is
    // told: kUpdateRequired when the backend fights battles under other rules or content, else empty.
    static constexpr const char* kUpdateRequired = "UI.Message.update_required";
    using CompleteAction = std::function<void(const GameCompleteReportResultData&)>;
    void ReportGameStart(bool isMultiplayerMode, Action onSuccess, ReasonAction onFailure);
    // `battleRecord`: the battle's record in compressed text form (BattleRecord::ToCompressed).
    void ReportGameCompleteCampaign(bool didWin, CampaignType campaignType, int currentCampaignIdx, int tutorialProgress,
                                    int humanProgress, int monsterProgress, const std::string& battleRecord,
                                    CompleteAction onSuccess, ReasonAction onFailure);
    void ReportGameCompleteSandbox(CompleteAction onSuccess, ReasonAction onFailure);
    void ReportGameCompleteMultiplayer(bool didWin, int enemyElo, const std::string& playLogJson, const std::string& battleRecord,
                                       CompleteAction onSuccess, ReasonAction onFailure);
    void GetLastWeekReward(std::function<void(bool didReceive, int receiveCoin, int lastElo, int lastRank)> onSuccess,
                           Action onFailure);
    void GetLeaderBoardData(Action onSuccess, Action onFailure);

    // ---- account, name and flag
    // Binds the platform user id to the signed-in account, vouched for by the platform's identity
    // token. AuthKey becomes the new key only once the backend agreed; a refused or failed link
    // leaves it as it was. onFailure gets the localisation key of the reason: UI.Message.network
    // when the backend could not be reached or failed, UI.Message.binding_failure when it refused.
    void LinkCustomId(const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure);
    void LinkPlatformAccount(const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure);
    // The same, for callers that do not show the reason.
    void LinkAccountWithCustomAuthkey(const std::string& newAuthkey, Action onSuccess, Action onFailure);
    void LinkAccountWithGameCenterAuthkey(const std::string& newAuthkey, Action onSuccess, Action onFailure);
    // The localisation key of the reason a link failed (see above).
    static std::string LinkFailureReason(const BackendError& error);
    void SetPlayerName(const std::string& nickNameToUse, Action onSuccess, Action onFailure);
    // Ends the session on the backend and forgets the signed-in player's state; signed out
    // afterwards also when the backend could not be told (onFailure).
    void Logout(Action onSuccess, Action onFailure);
    void SetPlayerFlag(int flagId, Action onSuccess, Action onFailure);

    static std::chrono::sys_seconds MinimumDate();
    // "2024-03-11T00:00:00Z" (also without the "Z", or with a space for the "T"); empty when not such a text.
    static std::optional<std::chrono::sys_seconds> ParseDateTime(const std::string& text);

private:
    struct GameCompleteRecord;
    BackendClient* Backend() const;
    // Lets the backend client ask the platform game services for identity tokens, when there are
    // such services; otherwise the client keeps the source it has.
    void UsePlatformIdentityTokens();
    void ForgetPlayer();
    bool HandleSignInResult(const BackendSignInResult& result, ReasonAction onFailure);
    void ReadTitleConfiguration(const BackendClient::TextMap& titleData);
    std::optional<std::string> CheckVersionAndMaintenance(const BackendClient::TextMap& titleData);
    void ReportGameComplete(const GameCompleteRecord& record, CompleteAction onSuccess, ReasonAction onFailure);
    // Sends the result report a failed attempt (or a closed game) left behind, for this player.
    void DeliverPendingReport();
    void OnGameStartAnswer(bool isMultiplayerMode, const nlohmann::json& result);
    MultiplayLogModel OpponentLog(const std::string& previousPlayLog);
    MultiplayLogModel BuiltInLog();
    static void LogServerLines(const char* operation, const std::vector<std::string>& lines);
};
