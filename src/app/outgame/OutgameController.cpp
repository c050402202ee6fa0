#include "app/outgame/OutgameController.h"

#include <chrono>
#include <ctime>

#include "app/IngameController.h"

#include "app/InterstitialRewardedManager.h"
#include "app/OptionManager.h"
#include "app/SceneChangeManager.h"
#include "app/SoundManager.h"
#include "app/outgame/PageOpen.h"
#include "app/outgame/RecentPlayLog.h"
#include "backend/ServerNetworkManager.h"
#include "backend/SocialPlatformManager.h"
#include "data/UnitDataManager.h"
#include "match/InterSceneDataManager.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "ui/UIViewFadeHUD.h"
#include "ui/outgame/OutgameUI.h"
#include "ui/outgame/UIPopupFlagSelect.h"
#include "ui/outgame/UIPopupNickname.h"
#include "ui/outgame/UIPopupSelectAuthMethod.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupNews.h"
#include "ui/outgame/screens/UIPopupWeeklyReward.h"
#include "ui/outgame/screens/UITabShop.h"

namespace {
using LoginModeType = OptionManager::LoginModeType;
using AchievemenType = SocialPlatformManager::AchievemenType;

PreferenceStore& Prefs() { return PreferenceStore::Default(); }

void Open(UIPopup* popup, const char* what) {
    if (popup)
        popup->Open();
    else
        Log::Warning(std::string("OutgameController: the scene has no ") + what + " popup");
}
}  // namespace

std::string OutgameController::SeasonAlertKey(int eloVersion) { return kSeasonAlertKeyPrefix + std::to_string(eloVersion); }

int OutgameController::LocalDayNumber() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::chrono::year_month_day date{std::chrono::year(local.tm_year + 1900), std::chrono::month(unsigned(local.tm_mon + 1)),
                                           std::chrono::day(unsigned(local.tm_mday))};
    return int(std::chrono::sys_days(date).time_since_epoch().count());
}

void OutgameController::Start() {
    pauseSubscription_ = world().applicationPause.Subscribe([this](bool paused) { OnApplicationPause(paused); });
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGMforMain();
    // A recorded battle asked for on the command line is shown first.
    if (auto replay = IngameController::TakeStartupReplay()) {
        const BattleType type = replay->record.battleType;
        if (InterSceneDataManager* inter = world().Instance<InterSceneDataManager>()) inter->pendingReplay = std::move(*replay);
        StartIngame(type);
    }
    RetrieveAuthKey();
}

void OutgameController::OnDestroy() {
    guard_.Revoke();
    if (pauseSubscription_) world().applicationPause.Unsubscribe(pauseSubscription_);
    pauseSubscription_ = 0;
}

void OutgameController::HideLoading() { OutgameUI::HideLoading(world()); }

bool OutgameController::IsIdle() const {
    World& w = world();
    return !OutgameUI::IsLoadingShowing(w) && !OutgameUI::IsFadeShowing(w) && !OutgameUI::IsAnyPopupOpen(w);
}

// ---------------------------------------------------------------- sign-in

void OutgameController::RetrieveAuthKey() {
    const LoginModeType mode = OptionManager::Instance()->LoginMode();
    Log::Info("OutgameController.RetrieveAuthKey: " + std::to_string(int(mode)));
    switch (mode) {
        case LoginModeType::PLATFORM_DEFAULT: {
            OutgameUI::ShowLoading(world());
            SocialPlatformManager* social = SocialPlatformManager::Instance();
            if (!social) {
                OnFailedRetrieveAuthkey();
                return;
            }
            social->LoginSocialService(guard_([this] { OnRetrieveAuthkey(); }), guard_([this] { OnFailedRetrieveAuthkey(); }));
            return;
        }
        case LoginModeType::GUEST:
            OutgameUI::ShowLoading(world());
            OnRetrieveAuthkey();
            return;
        case LoginModeType::UNSET: Open(uiAuthMethodSelect, "sign-in method"); return;
    }
}

void OutgameController::OnRetrieveAuthkey() {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    if (!server) {
        Log::Error("OutgameController.OnRetrieveAuthkey: no ServerNetworkManager");
        OnLogInFailure("network");
        return;
    }
    SocialPlatformManager* social = SocialPlatformManager::Instance();
    if (social && social->IsAuthenticated()) {
        server->AuthKey = social->LocalUserId();
        OptionManager::Instance()->SaveLoginMode(LoginModeType::PLATFORM_DEFAULT);
        Log::Info("OutgameController.OnRetrieveAuthkey: the platform user's key");
    } else {
        server->AuthKey = Device::UniqueIdentifier();
        Log::Info("OutgameController.OnRetrieveAuthkey: the device's key");
    }
    LogIn();
}

void OutgameController::OnFailedRetrieveAuthkey() {
    Log::Info("OutgameController.OnFailedRetrieveAuthkey");
    StartCoroutine(RetryRetriveAuthKey());
}

Coroutine OutgameController::RetryRetriveAuthKey() {
    float elapsed = 0.0f;
    co_await NextFrame();
    while (true) {
        elapsed += world().DeltaTime();
        SocialPlatformManager* social = SocialPlatformManager::Instance();
        if (social && social->IsAuthenticated()) {
            OnRetrieveAuthkey();
            co_return;
        }
        if (elapsed >= kPlatformSignInWaitSeconds) {
            OptionManager::Instance()->SaveLoginMode(LoginModeType::UNSET);
            if (SceneChangeManager* scenes = SceneChangeManager::Instance()) scenes->LoadOutGame(true);
            co_return;
        }
        co_await NextFrame();
    }
}

void OutgameController::LogIn() {
    ServerNetworkManager::Instance()->Login(guard_([this] { OnLogInComplete(); }),
                                            guard_([this](const std::string& reason) { OnLogInFailure(reason); }));
}

void OutgameController::OnLogInComplete() {
    Log::Info("OutgameController.OnLogInComplete");
    HideLoading();
    SceneChangeManager* scenes = SceneChangeManager::Instance();
    const bool fromBattle = scenes && scenes->PreviousSceneName() == SceneChangeManager::kIngame;
    ReportFirstLogIn();
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    afterLogin_.clear();
    if (server->NickNameWithoutTail().empty()) QueueAfterLogin([this] { Open(uiPopupNickname, "nickname"); });
    if (OptionManager::Instance()->CurrentFlagIdx() == OptionManager::kNoFlagChosen)
        QueueAfterLogin([this] { Open(uiPopupFlagSelect, "flag"); });
    if (UIViewFadeHUD* fade = world().FindObjectOfType<UIViewFadeHUD>(true)) fade->FadeIn();
    std::optional<int> playCount;  // counted now, so that a reload before the prompt counts no more
    InterSceneDataManager* inter = world().Instance<InterSceneDataManager>();
    if (inter && inter->LastBattleResult) {
        if (inter->CurrentBattleType == BattleType::MULTIPLAYER) Prefs().SetInt(kPlayedRatedKey, 1);
        playCount = CountPlayedBattle();
        inter->LastBattleResult.reset();
    }
    if (Device::Platform() == DevicePlatform::DesktopDevelopment) WriteLastBattleAsCampaign();
    OutgameUI::RefreshPages(world());
    if (server->dailyRewadTicktet == 1) QueueAfterLogin([this] { Open(uiPopupDailyReward, "daily reward"); });
    if (!Prefs().HasKey(SeasonAlertKey(server->eloVersion))) QueueAfterLogin([this] { CheckSeasonNotice(); });
    if (!fromBattle && NewsDueToday()) QueueAfterLogin([this] { OpenNewsOncePerDay(); });
    if (playCount) QueueAfterLogin([this, count = *playCount] { ShowReviewPrompt(count); });
}

void OutgameController::QueueAfterLogin(std::function<void()> open, bool first) {
    if (first)
        afterLogin_.push_front(std::move(open));
    else
        afterLogin_.push_back(std::move(open));
    if (afterLoginRunning_) return;
    afterLoginRunning_ = true;
    StartCoroutine(OpenAfterLoginPopups());
}

// Nothing else is on the screen: no popup or alert, no wait for the backend.
bool OutgameController::ReadyForNextPopup() const {
    World& w = world();
    return !OutgameUI::IsAnyPopupOpen(w) && !OutgameUI::IsLoadingShowing(w);
}

Coroutine OutgameController::OpenAfterLoginPopups() {
    while (!afterLogin_.empty()) {
        while (!ReadyForNextPopup()) co_await NextFrame();
        if (afterLogin_.empty()) break;
        std::function<void()> open = std::move(afterLogin_.front());
        afterLogin_.pop_front();
        open();
        co_await NextFrame();
    }
    afterLoginRunning_ = false;
}

bool OutgameController::NewsDueToday() const { return Prefs().GetInt(kNewsShownDayKey, -1) != LocalDayNumber(); }

void OutgameController::OpenNewsOncePerDay() {
    Prefs().SetInt(kNewsShownDayKey, LocalDayNumber());
    Open(uiPopupNews, "news");
}

void OutgameController::OnLogInFailure(const std::string& reason) {
    Log::Info("OutgameController.OnLogInFailure: " + reason);
    HideLoading();
    const std::string text = OutgameUI::Localized("UI.Message." + reason);
    if (reason == "below_min_version") {
        OutgameUI::Alert(
            text,
            [] {
                if (PageOpen* pages = PageOpen::Find()) pages->OpenMarketPage();
                Device::Quit();
            },
            [] {}, true);
        return;
    }
    OutgameUI::Alert(text, [] { Device::Quit(); }, {}, true);
}

// ---------------------------------------------------------------- after sign-in

void OutgameController::ReportFirstLogIn() {
    if (Prefs().HasKey(kLogInKey)) return;
    SceneChangeManager* scenes = SceneChangeManager::Instance();
    const bool firstScene = !scenes || scenes->NumberOfSceneChanges() == 0;
    if (!firstScene && !ServerNetworkManager::Instance()->NickNameWithoutTail().empty()) return;
    Prefs().SetInt(kLogInKey, 1);
    if (SocialPlatformManager* social = SocialPlatformManager::Instance()) social->CompleteAchievement(AchievemenType::LOG_IN);
}

void OutgameController::WriteLastBattleAsCampaign() {
    InterSceneDataManager* inter = world().Instance<InterSceneDataManager>();
    if (!inter || inter->LastBattlePlayLog.deploymentList.empty()) return;  // no battle played yet
    RecentPlayLog::Write(inter->LastBattlePlayLog);
}

void OutgameController::CheckSeasonNotice() {
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    const std::string key = SeasonAlertKey(server->eloVersion);
    if (Prefs().HasKey(key)) return;
    OutgameUI::ShowLoading(world());
    server->GetLastWeekReward(guard_([this, key](bool didReceive, int receiveCoin, int lastElo, int lastRank) {
                                  Prefs().SetInt(key, 1);
                                  OnLastWeekReward(didReceive, receiveCoin, lastElo, lastRank);
                              }),
                              guard_([this] { HideLoading(); }));
}

// The reward or the participation alert, then the new-season alert after it has closed. A player
// who has never fought a rated battle hears nothing of seasons.
void OutgameController::OnLastWeekReward(bool didReceive, int receiveCoin, int lastElo, int lastRank) {
    HideLoading();
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    if (server->lastSeasonTookPart) Prefs().SetInt(kPlayedRatedKey, 1);
    if (!didReceive && !Prefs().HasKey(kPlayedRatedKey)) {
        Log::Info("OutgameController.OnLastWeekReward: no rated battle fought yet, no season notice");
        return;
    }
    const std::string resetDate = server->EloRefreshDateText();
    QueueAfterLogin([resetDate] { OutgameUI::Alert(OutgameUI::LocalizedFormat("UI.Message.new_season", {resetDate})); }, true);
    if (didReceive && uiPopupWeeklyReward) {
        uiPopupWeeklyReward->Open();
        uiPopupWeeklyReward->SettingReward(lastElo, lastRank, receiveCoin);
    } else if (didReceive) {
        Log::Warning("OutgameController: the scene has no weekly reward popup");
    } else {
        OutgameUI::AlertLocalized("UI.Message.last_week_participation");
    }
}

void OutgameController::CheckReviews() { ShowReviewPrompt(CountPlayedBattle()); }

int OutgameController::CountPlayedBattle() {
    const int count = Prefs().GetInt(kPlayCountKey, 0) + 1;
    Prefs().SetInt(kPlayCountKey, count);
    Log::Info("OutgameController.Playcount: " + std::to_string(count));
    return count;
}

void OutgameController::ShowReviewPrompt(int count) {
    if ((count == 3 || count == 7 || count == 15) && !Prefs().HasKey(kReviewedMarketKey)) {
        OutgameUI::AlertLocalized(
            "UI.Message.review_market",
            [] {
                PageOpen* pages = PageOpen::Find();
                if (pages && Device::Platform() == DevicePlatform::Android) pages->OpenAndroid();
                if (pages && Device::Platform() == DevicePlatform::IPhone) pages->OpeniOSReview();
                Prefs().SetInt(kReviewedMarketKey, 1);
            },
            [] {});
    } else if ((count == 5 || count == 25) && !Prefs().HasKey(kReviewedYoutubeKey)) {
        OutgameUI::AlertLocalized(
            "UI.Message.review_youtube",
            [] {
                if (PageOpen* pages = PageOpen::Find()) pages->OpenYoutube();
                Prefs().SetInt(kReviewedYoutubeKey, 1);
            },
            [] {});
    }
}

// ---------------------------------------------------------------- back key and background

void OutgameController::Update() {
    if (!world().GetInput().GetKeyDown(KeyCode::Escape) || !IsIdle()) return;
    ShowQuitPrompt();
}

void OutgameController::ShowQuitPrompt() {
    OutgameUI::AlertLocalized(
        "UI.Message.quit_check",
        [] {
            Log::Info("Brelvak: Goodbye!");
            Device::Quit();
        },
        [] {});
}

void OutgameController::OnApplicationPause(bool pauseStatus) {
    if (pauseStatus) return;
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    if (!server || !server->IsLoggedIn() || !IsIdle()) return;
    RefreshForApplicationRefocused();
}

void OutgameController::RefreshForApplicationRefocused() {
    OutgameUI::ShowLoading(world());
    ServerNetworkManager::Instance()->GetTitleData(guard_([this] {
                                                       HideLoading();
                                                       RefreshInventoryAfterRefocus();
                                                   }),
                                                   guard_([this](const std::string& reason) { OnLogInFailure(reason); }));
}

void OutgameController::RefreshInventoryAfterRefocus() {
    ServerNetworkManager::Instance()->GetInventory(guard_([this] {
                                                       HideLoading();
                                                       RefreshRankAfterRefocus();
                                                   }),
                                                   guard_([this] { OnLogInFailure("network"); }));
}

void OutgameController::RefreshRankAfterRefocus() {
    ServerNetworkManager::Instance()->GetRank(guard_([this] {
                                                  HideLoading();
                                                  OutgameUI::RefreshPages(world());
                                              }),
                                              guard_([this] { OnLogInFailure("network"); }));
}

// ---------------------------------------------------------------- battles and binding

void OutgameController::StartIngame(BattleType battleType) {
    if (startingIngame_) {
        Log::Warning("OutgameController.StartIngame: a battle is already starting");
        return;
    }
    startingIngame_ = true;
    if (UIViewFadeHUD* fade = world().FindObjectOfType<UIViewFadeHUD>(true)) fade->FadeOut();
    if (InterSceneDataManager* inter = world().Instance<InterSceneDataManager>()) inter->CurrentBattleType = battleType;
    StartCoroutine(LoadInGameLater());
}

Coroutine OutgameController::LoadInGameLater() {
    co_await WaitForSeconds(kBattleLoadDelaySeconds);
    if (SceneChangeManager* scenes = SceneChangeManager::Instance()) scenes->LoadInGame();
}

void OutgameController::BindAuthToExistingGuestAccount() {
    OutgameUI::ShowLoading(world());
    SocialPlatformManager* social = SocialPlatformManager::Instance();
    if (!social) {
        OnBindingPlatformSignInFailed();
        return;
    }
    social->LoginSocialService(guard_([this] {
                                   SocialPlatformManager* platform = SocialPlatformManager::Instance();
                                   if (platform && platform->IsAuthenticated())
                                       LinkAccountWithCurrentAuthKey();
                                   else
                                       OnBindingPlatformSignInFailed();
                               }),
                               guard_([this] { OnBindingPlatformSignInFailed(); }));
}

void OutgameController::SignOut() {
    OutgameUI::ShowLoading(world());
    auto backToTheChoice = guard_([this] {
        HideLoading();
        OptionManager::Instance()->SaveLoginMode(LoginModeType::UNSET);
        if (SceneChangeManager* scenes = SceneChangeManager::Instance()) scenes->LoadOutGame(true);
    });
    auto platformSignOut = [backToTheChoice]() mutable {
        SocialPlatformManager* social = SocialPlatformManager::Instance();
        if (social)
            social->SignOut(backToTheChoice);
        else
            backToTheChoice();
    };
    // A failed logout signs out here all the same; the session then ends on the server when it expires.
    ServerNetworkManager::Instance()->Logout(platformSignOut, platformSignOut);
}

void OutgameController::OnBindingPlatformSignInFailed() {
    Log::Info("OutgameController.OnFailedBindAuthToExistingGuestAccount");
    HideLoading();
    OutgameUI::Alert(kBindingFailedText);
}

void OutgameController::LinkAccountWithCurrentAuthKey() {
    const std::string platformUserId = SocialPlatformManager::Instance()->LocalUserId();
    ServerNetworkManager::Instance()->LinkCustomId(
        platformUserId,
        guard_([this] {
            HideLoading();
            OptionManager::Instance()->SaveLoginMode(LoginModeType::PLATFORM_DEFAULT);
            if (SceneChangeManager* scenes = SceneChangeManager::Instance()) scenes->LoadOutGame(true);
        }),
        guard_([this](const std::string& reason) {
            HideLoading();
            Log::Info("OutgameController.OnLinkAccountWithCurrentAuthKeyFailed");
            // The real reason: the server could not be reached, or it refused the link.
            OutgameUI::AlertLocalized(reason.empty() ? "UI.Message.binding_failure" : reason);
        }));
}

// ---------------------------------------------------------------- purchase

void OutgameController::PurchaseUnitItem(ShopType type, const std::string& id, bool isFreeUpgrade) {
    OutgameUI::ShowLoading(world());
    ServerNetworkManager::Instance()->PurchaseOrLevelupUnit(
        id, isFreeUpgrade, guard_([this, type, id](const std::string& reason) { OnPurchaseAnswered(type, id, reason); }),
        guard_([this, type](const std::optional<std::string>& reason) {
            HideLoading();
            OutgameUI::RefreshPages(world());
            RefreshShopList(type);
            OutgameUI::AlertLocalized(reason && !reason->empty() ? *reason : std::string(kPurchaseFailedKey));
        }));
}

void OutgameController::OnPurchaseAnswered(ShopType type, const std::string& id, const std::string& reasonKey) {
    ServerNetworkManager::Instance()->GetInventory(guard_([this, type, id, reasonKey] {
                                                       HideLoading();
                                                       OutgameUI::RefreshPages(world());
                                                       RefreshShopList(type);
                                                       OutgameUI::AlertLocalized(reasonKey);
                                                       ReportUpgradeAchievement(type, id);
                                                   }),
                                                   guard_([this] { HideLoading(); }));
}

void OutgameController::RefreshShopList(ShopType type) {
    UITabShop* shown = world().FindObjectOfType<UITabShop>();
    if (!shown) return;
    switch (type) {
        case ShopType::ALLIANCE: shown->RefreshAllianceItemList(); break;
        case ShopType::HORDE: shown->RefreshHordeItemList(); break;
        case ShopType::EPIC: shown->RefreshEpicItemList(); break;
    }
}

void OutgameController::ReportUpgradeAchievement(ShopType type, const std::string& id) {
    const Camp camp = type == ShopType::EPIC ? Camp::EPIC : type == ShopType::HORDE ? Camp::HORDE : Camp::ALLIANCE;
    UnitDataManager* units = UnitDataManager::Instance();
    const bool complete = units && units->GetUnitLv(camp, id) == 10;
    const char* key = complete ? kUpgradeCompleteKey : kUpgradeFirstKey;
    if (Prefs().HasKey(key)) return;
    Prefs().SetInt(key, 1);
    if (SocialPlatformManager* social = SocialPlatformManager::Instance())
        social->CompleteAchievement(complete ? AchievemenType::UPGRADE_COMPLETE : AchievemenType::UPGRADE_FIRST);
}

// ---------------------------------------------------------------- rewarded videos

void OutgameController::ShowNickNameChangeAds() { ShowRewardedVideo("nick_name_change", &OutgameController::OpenNicknamePopup); }

void OutgameController::ShowFreeCoinAds() { ShowRewardedVideo("free_coin", &OutgameController::ReceiveFreeCoin); }

void OutgameController::OpenNicknamePopup() { Open(uiPopupNickname, "nickname"); }

void OutgameController::ShowRewardedVideo(const char* eventType, void (OutgameController::*onWatched)()) {
    OutgameUI::ShowLoading(world());
    InterstitialRewardedManager* ads = InterstitialRewardedManager::Instance();
    if (!ads) {
        HideLoading();
        OutgameUI::AlertLocalized("UI.Message.no_ad_avail");
        return;
    }
    if (!ads->isInited()) ads->Init();
    ads->ShowAds(eventType, guard_([this, onWatched](AdShowResult result) {
                     HideLoading();
                     if (result == AdShowResult::FINISHED)
                         (this->*onWatched)();
                     else
                         OutgameUI::AlertLocalized("UI.Message.no_ad_avail");
                 }));
}

void OutgameController::ReceiveFreeCoin() {
    OutgameUI::ShowLoading(world());
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    server->ReceiveFreeCoin(guard_([this] {
                                HideLoading();
                                const int freeCoin = ServerNetworkManager::Instance()->freeCoin;
                                OutgameUI::Alert(OutgameUI::LocalizedFormat("UI.Message.thank_you_with_rewards", {LocalizationService::Instance()->Number(freeCoin)}),
                                                 guard_([this] { OnFreeCoinAlertAccepted(); }));
                            }),
                            guard_([this] {
                                // The video was watched but the coins did not arrive: say so, as
                                // for any other purchase that failed.
                                HideLoading();
                                OutgameUI::AlertLocalized("UI.Message.purchase_failed");
                            }));
}

void OutgameController::OnFreeCoinAlertAccepted() {
    OutgameUI::ShowLoading(world());
    ServerNetworkManager::Instance()->GetInventory(guard_([this] {
                                                       HideLoading();
                                                       OutgameUI::RefreshPages(world());
                                                   }),
                                                   guard_([this] { HideLoading(); }));
}
