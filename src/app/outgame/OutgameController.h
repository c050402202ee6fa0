#pragma once
#include <deque>
#include <functional>
#include <string>

#include "match/BattleTypes.h"
#include "platform/Component.h"
#include "ui/outgame/CallbackGuard.h"
#include "ui/outgame/screens/ShopType.h"

class SocialPlatformManager;
class UIPopupDailyReward;
class UIPopupFlagSelect;
class UIPopupNews;
class UIPopupNickname;
class UIPopupSelectAuthMethod;
class UIPopupUnitDetailInfo;
class UIPopupWeeklyReward;

// The controller of the outgame scene. Every time the scene starts it signs the player in by the
// stored sign-in method, then redraws the pages and opens the popups the player's state calls for,
// one at a time (each after the one before has closed), in this order: nickname, flag, daily
// reward, last season's reward and the new-season notice (only for a player who has fought rated
// battles), news (not after a battle, and at most once a calendar day), and the review prompts
// after a battle. While the scene is usable the
// back key asks to quit and a return from the background re-reads the player's data. It also
// starts battles, binds a guest account to the platform game services, and carries out the
// purchase and rewarded-video flows. A failed sign-in can only be answered by quitting.
//
// Every wait for the backend, the platform or an advertisement shows the "Loading Canvas"; late
// answers after the scene has gone are dropped.
class OutgameController : public Component {
public:
    static constexpr float kPlatformSignInWaitSeconds = 10.0f;  // game time the platform sign-in may still complete
    static constexpr float kBattleLoadDelaySeconds = 0.75f;     // game time between the fade-out and the battle load
    static constexpr const char* kPlayCountKey = "stat_play_count";
    static constexpr const char* kReviewedMarketKey = "is_reviewed_market";
    static constexpr const char* kReviewedYoutubeKey = "is_reviewed_youtube";
    static constexpr const char* kSeasonAlertKeyPrefix = "is_alert_shwon_for_season_";
    static constexpr const char* kLogInKey = "LOG_IN";
    static constexpr const char* kNewsShownDayKey = "news_shown_day";       // the local day the news last opened
    static constexpr const char* kPlayedRatedKey = "has_played_multiplayer";  // a multiplayer battle was finished here
    static constexpr const char* kUpgradeFirstKey = "UPGRADE_FIRST";
    static constexpr const char* kUpgradeCompleteKey = "UPGRADE_COMPLETE";
    static constexpr const char* kBindingFailedText = "Binding Failed! You are not logged in.";
    static constexpr const char* kPurchaseFailedKey = "UI.Message.purchase_failed";  // a purchase that failed without a reason

    // ---- the popups of the scene
    UIPopupSelectAuthMethod* uiAuthMethodSelect = nullptr;
    UIPopupNickname* uiPopupNickname = nullptr;
    UIPopupFlagSelect* uiPopupFlagSelect = nullptr;
    UIPopupWeeklyReward* uiPopupWeeklyReward = nullptr;
    UIPopupNews* uiPopupNews = nullptr;
    UIPopupDailyReward* uiPopupDailyReward = nullptr;
    UIPopupUnitDetailInfo* uIPopupUnitDetailInfo = nullptr;

    void Start() override;      // outgame music, then RetrieveAuthKey
    void Update() override;     // the back key's quit prompt
    void OnDestroy() override;  // later answers are dropped

    // ---- lifecycle
    void StartIngame(BattleType battleType);
    void BindAuthToExistingGuestAccount();
    // Ends the session on the backend, signs out of the platform account, and goes back to the
    // sign-in choice (the outgame scene again, without a stored sign-in method).
    void SignOut();
    void CheckReviews();
    void RefreshForApplicationRefocused();
    void HideLoading();
    // The platform's pause (true) and resume (false) of the application; a resume refreshes the
    // player's data when signed in and nothing else is going on.
    void OnApplicationPause(bool pauseStatus);

    // ---- actions
    void PurchaseUnitItem(ShopType type, const std::string& id, bool isFreeUpgrade);
    void ShowNickNameChangeAds();
    void ShowFreeCoinAds();
    void ReceiveFreeCoin();

    // "is_alert_shwon_for_season_" followed by the season number.
    static std::string SeasonAlertKey(int eloVersion);
    // Today's date on this machine's calendar, as days since 1970-01-01.
    static int LocalDayNumber();
    // How many after-sign-in popups still wait for their turn.
    size_t PendingAfterLoginPopups() const { return afterLogin_.size(); }
    // Whether the quit prompt and the background refresh may run: no loading, no fade, no popup.
    bool IsIdle() const;
    bool IsStartingIngame() const { return startingIngame_; }

private:
    // sign-in
    void RetrieveAuthKey();
    void OnRetrieveAuthkey();
    void OnFailedRetrieveAuthkey();
    Coroutine RetryRetriveAuthKey();
    void LogIn();
    void OnLogInComplete();
    void OnLogInFailure(const std::string& reason);
    void LinkAccountWithCurrentAuthKey();
    void OnBindingPlatformSignInFailed();

    // after sign-in
    void ReportFirstLogIn();
    // Queues a popup for after the ones before it; queued ones open one at a time.
    void QueueAfterLogin(std::function<void()> open, bool first = false);
    Coroutine OpenAfterLoginPopups();
    bool ReadyForNextPopup() const;
    bool NewsDueToday() const;
    void OpenNewsOncePerDay();
    int CountPlayedBattle();
    void ShowReviewPrompt(int count);
    void WriteLastBattleAsCampaign();
    void CheckSeasonNotice();
    void OnLastWeekReward(bool didReceive, int receiveCoin, int lastElo, int lastRank);
    void ShowQuitPrompt();
    void RefreshInventoryAfterRefocus();
    void RefreshRankAfterRefocus();

    // actions
    void OnPurchaseAnswered(ShopType type, const std::string& id, const std::string& reasonKey);
    void RefreshShopList(ShopType type);
    void ReportUpgradeAchievement(ShopType type, const std::string& id);
    void OnFreeCoinAlertAccepted();
    void ShowRewardedVideo(const char* eventType, void (OutgameController::*onWatched)());
    void OpenNicknamePopup();

    Coroutine LoadInGameLater();

    CallbackGuard guard_;
    std::deque<std::function<void()>> afterLogin_;
    bool afterLoginRunning_ = false;
    bool startingIngame_ = false;
    int pauseSubscription_ = 0;
};
