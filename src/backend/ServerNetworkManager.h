#pragma once
#include <functional>
#include <optional>
#include <string>

#include "backend/MatchReporter.h"
#include "backend/PlayerAccount.h"
#include "backend/PlayerEconomy.h"
#include "backend/PlayerProfile.h"
#include "backend/PlayerRating.h"
#include "backend/TitleSettings.h"
#include "platform/BackendClient.h"
#include "platform/BuildInfo.h"
#include "platform/Component.h"

// The one object through which the game talks to the backend. It is the signed-in player's state
// (PlayerProfile) and the title configuration read at sign-in (TitleSettings); its operations hand
// each call to the class of that job (PlayerAccount, PlayerEconomy, PlayerRating, MatchReporter)
// and chain the ones a sign-in or a result report needs. Application-wide manager:
// ServerNetworkManager::Instance(). Every operation returns at once; its callbacks run later on
// the main thread, a missing one is skipped.
class ServerNetworkManager : public Component, public PlayerProfile, public TitleSettings {
public:
    using Action = std::function<void()>;
    using ReasonAction = std::function<void(const std::string&)>;
    using OptionalReasonAction = std::function<void(const std::optional<std::string>&)>;
    using CompleteAction = MatchReporter::CompleteAction;

    static ServerNetworkManager* Instance();
    ServerNetworkManager();
    ServerNetworkManager(const ServerNetworkManager&) = delete;  // its job classes hold references to it
    ServerNetworkManager& operator=(const ServerNetworkManager&) = delete;

    // ---- settings
    std::string titleId = "brelvak";
    std::string applicationVersion = BuildInfo::Version();  // compared with the title's "min_version"
    BackendClient* backendClient = nullptr;                 // null: BackendClient::Current()
    int numberOfFakeMultiplayLogs = 3;                      // built-in play logs that stand in for an opponent

    void Awake() override;

    bool IsLoggedIn() const;

    // ---- sign-in and player state
    // Signs in (with the platform account when the player chose so, SignInChoice), sends a result
    // report left behind, then reads the catalogue, the rank and the inventory. Signed in already:
    // only the report left behind is sent.
    void Login(Action onSuccess, ReasonAction onFailure);
    void GetTitleData(Action onSuccess, ReasonAction onFailure);
    // The catalogue, then the rank.
    void GetCatalog(Action onSuccess, Action onFailure);
    void GetInventory(Action onSuccess, Action onFailure);
    void CheckUnitPurchasedAndLevel(const std::map<std::string, std::string>& dataFromServer);
    void GetRank(Action onSuccess, Action onFailure);

    // ---- economy
    void PurchaseOrLevelupUnit(const std::string& targetUnitId, bool isFreeUpgrade, ReasonAction onSuccess, OptionalReasonAction onFailure);
    void ReceiveFreeCoin(Action onSuccess, Action onFailure);
    void RedeemCoupon(const std::string& code, Action onSuccess, Action onFailure);
    void RequestDailyReward(std::function<void(int)> onSuccess, Action onFailure);

    // ---- matches, rating and leaderboard
    // The failure callbacks of the match reports receive the localisation key of what the player is
    // told: kUpdateRequired when the backend fights battles under other rules or content, else empty.
    static constexpr const char* kUpdateRequired = MatchReporter::kUpdateRequired;
    void ReportGameStart(bool isMultiplayerMode, Action onSuccess, ReasonAction onFailure);
    // The final deployment when a campaign or multiplayer battle starts (MatchReporter::ReportGameCommit).
    void ReportGameCommit(const std::string& battleRecord, Action onSuccess, ReasonAction onFailure);
    // The report, then the inventory and the rank are read again before onSuccess.
    // `battleRecord`: the battle's record in compressed text form (BattleRecord::ToCompressed).
    void ReportGameCompleteCampaign(bool didWin, CampaignType campaignType, int currentCampaignIdx, int tutorialProgress, int humanProgress,
                                    int monsterProgress, const std::string& battleRecord, CompleteAction onSuccess, ReasonAction onFailure);
    void ReportGameCompleteSandbox(CompleteAction onSuccess, ReasonAction onFailure);
    void ReportGameCompleteMultiplayer(bool didWin, int enemyElo, const std::string& playLogJson, const std::string& battleRecord,
                                       CompleteAction onSuccess, ReasonAction onFailure);
    void GetLastWeekReward(std::function<void(bool didReceive, int receiveCoin, int lastElo, int lastRank)> onSuccess, Action onFailure);
    void GetLeaderBoardData(Action onSuccess, Action onFailure);

    // ---- account, name and flag (PlayerAccount)
    void LinkCustomId(const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure);
    void LinkPlatformAccount(const std::string& newAuthkey, Action onSuccess, ReasonAction onFailure);
    // The same, for callers that do not show the reason.
    void LinkAccountWithCustomAuthkey(const std::string& newAuthkey, Action onSuccess, Action onFailure);
    void LinkAccountWithGameCenterAuthkey(const std::string& newAuthkey, Action onSuccess, Action onFailure);
    static std::string LinkFailureReason(const BackendError& error) { return PlayerAccount::LinkFailureReason(error); }
    void SetPlayerName(const std::string& nickNameToUse, Action onSuccess, Action onFailure);
    void Logout(Action onSuccess, Action onFailure);
    void SetPlayerFlag(int flagId, Action onSuccess, Action onFailure);

private:
    BackendClient* Backend() const;
    bool SignsInWithPlatformAccount() const;
    // Sends a kept result report of the signed-in player, then (answered or not) calls then.
    void DeliverPendingReport(Action then);
    // What a result report's answer leads to: the inventory and the rank, then onSuccess.
    CompleteAction RefreshAfterReport(CompleteAction onSuccess, ReasonAction onFailure);

    PlayerAccount account_;
    PlayerEconomy economy_;
    PlayerRating rating_;
    MatchReporter matches_;
};
