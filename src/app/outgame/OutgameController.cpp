/*
 * Runs the outgame scene from sign-in to the next battle by coordinating helper objects that each
 * own one flow. Start leads to the sign-in, whose completion callback, OnLogInComplete, brings the
 * screen up to date and queues the popups that the player's state calls for. The back key and the
 * return from the background act only while IsIdle holds. The helpers share one callback guard,
 * which OnDestroy revokes so that late answers find nothing to call. The remaining methods pass
 * requests on to the helper concerned.
 */
#include "app/outgame/OutgameController.h"

#include <optional>

#include "app/IngameController.h"
#include "app/OptionManager.h"
#include "app/SceneChangeManager.h"
#include "app/SoundManager.h"
#include "app/outgame/AccountBinding.h"
#include "app/outgame/AfterSignInQueue.h"
#include "app/outgame/BackgroundRefresh.h"
#include "app/outgame/BattleStarter.h"
#include "app/outgame/NewsOncePerDay.h"
#include "app/outgame/OutgameAchievements.h"
#include "app/outgame/OutgameSignIn.h"
#include "app/outgame/RecentPlayLog.h"
#include "app/outgame/ReviewPrompt.h"
#include "app/outgame/RewardedVideo.h"
#include "app/outgame/SeasonNotice.h"
#include "app/outgame/ShopPurchase.h"
#include "backend/ServerNetworkManager.h"
#include "match/InterSceneDataManager.h"
#include "platform/Device.h"
#include "platform/LocalDataFile.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "ui/UIManager.h"
#include "ui/UIPopupAlert.h"
#include "ui/UIViewFadeHUD.h"
#include "ui/outgame/OutgameUI.h"

// Members are built in the order the class declares them, not in the order of this list.
// SeasonNotice takes *afterLogin_ and BackgroundRefresh takes *signIn_, so those two must stay
// declared before their users; the guard must likewise come before the helpers that receive it.
OutgameController::OutgameController()
    : signIn_(std::make_unique<OutgameSignIn>(*this, guard_, popups, [this] { OnLogInComplete(); })),
      afterLogin_(std::make_unique<AfterSignInQueue>(*this)),
      seasonNotice_(std::make_unique<SeasonNotice>(*this, guard_, popups, *afterLogin_)),
      refresh_(std::make_unique<BackgroundRefresh>(*this, guard_, *signIn_)),
      battle_(std::make_unique<BattleStarter>(*this)),
      binding_(std::make_unique<AccountBinding>(*this, guard_)),
      shop_(std::make_unique<ShopPurchase>(*this, guard_)),
      videos_(std::make_unique<RewardedVideo>(*this, guard_, popups)) {}

// Defined here because the header only forward-declares the helpers, and unique_ptr needs their
// complete types to delete them.
OutgameController::~OutgameController() = default;

std::string OutgameController::SeasonAlertKey(int eloVersion) { return SeasonNotice::SeasonAlertKey(eloVersion); }

int OutgameController::LocalDayNumber() { return NewsOncePerDay::LocalDayNumber(); }

void OutgameController::Start() {
    pauseSubscription_ = world().applicationPause.Subscribe([this](bool paused) { OnApplicationPause(paused); });
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGMforMain();
    // A recorded battle asked for on the command line is shown first.
    if (auto replay = IngameController::TakeStartupReplay()) {
        // The type is copied out before the replay is moved into the scene data. Start does not
        // return after this request: the code below still runs while the battle load waits out its
        // delay.
        const BattleType type = replay->record.battleType;
        if (InterSceneDataManager* inter = world().Instance<InterSceneDataManager>()) inter->pendingReplay = std::move(*replay);
        StartIngame(type);
    }
    // Local data kept aside at start (it could not be read) is told once; the sign-in follows the
    // alert, however it is closed.
    UIManager* ui = UIManager::Instance();
    // The null check comes first so that the list is not taken when there is no UI to tell the
    // player about it.
    if (ui && !LocalDataFile::TakeKeptAside().empty()) {
        // Wrapped by the guard because the alert may be closed after the scene has gone.
        std::function<void()> signIn = guard_([this] { signIn_->RetrieveAuthKey(); });
        if (UIPopupAlert* alert = ui->ShowAlertLocalized("UI.Message.local_data_unreadable", signIn, {})) {
            alert->OnDismissAction = signIn;
            // Leaves the sign-in to the alert. Without this return it would also start at once
            // below; when no alert could be made, the call below is the one that starts it.
            return;
        }
    }
    signIn_->RetrieveAuthKey();
}

void OutgameController::OnDestroy() {
    // Revoked before anything else is taken down, so that answers still under way no longer reach
    // this object. The pause handler is not wrapped by the guard and has to be unsubscribed
    // separately; 0 stands for no subscription.
    guard_.Revoke();
    if (pauseSubscription_) world().applicationPause.Unsubscribe(pauseSubscription_);
    pauseSubscription_ = 0;
}

void OutgameController::HideLoading() { OutgameUI::HideLoading(world()); }

bool OutgameController::IsIdle() const {
    World& w = world();
    return !OutgameUI::IsLoadingShowing(w) && !OutgameUI::IsFadeShowing(w) && !OutgameUI::IsAnyPopupOpen(w);
}

size_t OutgameController::PendingAfterLoginPopups() const { return afterLogin_->Pending(); }

bool OutgameController::IsStartingIngame() const { return battle_->IsStartingIngame(); }

void OutgameController::OnLogInComplete() {
    Log::Info("OutgameController.OnLogInComplete");
    // Done before any popup is queued, because a visible wait for the backend holds the queue
    // back.
    HideLoading();
    SceneChangeManager* scenes = SceneChangeManager::Instance();
    const bool fromBattle = scenes && scenes->PreviousSceneName() == SceneChangeManager::kIngame;
    OutgameAchievements::ReportFirstLogIn();
    ServerNetworkManager* server = ServerNetworkManager::Instance();
    // Drops what an earlier sign-in left waiting; otherwise the same popups would be queued twice.
    // The order of the Queue calls below is the order in which the popups open. For example, a
    // player back from a battle with a nickname, a flag, a settled season and a daily ticket of 1
    // gets the daily reward, then the review prompt.
    afterLogin_->Clear();
    if (server->NickNameWithoutTail().empty()) afterLogin_->Queue([this] { popups.OpenNickname(); });
    if (OptionManager::Instance()->CurrentFlagIdx() == OptionManager::kNoFlagChosen)
        afterLogin_->Queue([this] { popups.OpenFlagSelect(); });
    if (UIViewFadeHUD* fade = world().FindObjectOfType<UIViewFadeHUD>(true)) fade->FadeIn();
    std::optional<int> playCount;  // counted now, so that a reload before the prompt counts no more
    InterSceneDataManager* inter = world().Instance<InterSceneDataManager>();
    if (inter && inter->LastBattleResult) {
        if (inter->CurrentBattleType == BattleType::MULTIPLAYER) SeasonNotice::NoteRatedBattle();
        playCount = ReviewPrompt::CountPlayedBattle();
        // Consumes the result, so that another sign-in before the next battle does not count this
        // one again.
        inter->LastBattleResult.reset();
    }
    // On a developer's desktop the last battle is kept as a campaign to fight against.
    if (Device::Platform() == DevicePlatform::DesktopDevelopment && inter && !inter->LastBattlePlayLog.deploymentList.empty())
        RecentPlayLog::Write(inter->LastBattlePlayLog);
    OutgameUI::RefreshPages(world());
    if (server->dailyRewadTicktet == 1) afterLogin_->Queue([this] { popups.OpenDailyReward(); });
    if (!SeasonNotice::IsSettled(server->eloVersion)) afterLogin_->Queue([this] { seasonNotice_->CheckSeasonNotice(); });
    // IsDue is asked now, but the day is noted only when the popup opens. News dropped from the
    // queue before its turn therefore stays due.
    if (!fromBattle && NewsOncePerDay::IsDue()) afterLogin_->Queue([this] { NewsOncePerDay::Open(popups); });
    // The count is captured by value because playCount is gone by the time the prompt's turn
    // comes.
    if (playCount) afterLogin_->Queue([count = *playCount] { ReviewPrompt::ShowReviewPrompt(count); });
}

// ---------------------------------------------------------------- back key and background

void OutgameController::Update() {
    // The key counts only in the frame it goes down, so a press while the scene is busy is
    // dropped, not kept for later.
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
    // A resume that finds the player signed out, or the scene busy, is skipped and not retried;
    // the next resume checks again.
    if (!server || !server->IsLoggedIn() || !IsIdle()) return;
    RefreshForApplicationRefocused();
}

// ---------------------------------------------------------------- the flows the interface starts

void OutgameController::RefreshForApplicationRefocused() { refresh_->RefreshForApplicationRefocused(); }
void OutgameController::StartIngame(BattleType battleType) { battle_->StartIngame(battleType); }
void OutgameController::BindAuthToExistingGuestAccount() { binding_->BindAuthToExistingGuestAccount(); }
void OutgameController::SignOut() { binding_->SignOut(); }
// Each call counts one more played battle, as OnLogInComplete does for a fresh result, so calling
// this for a battle already counted there would count it twice.
void OutgameController::CheckReviews() { ReviewPrompt::ShowReviewPrompt(ReviewPrompt::CountPlayedBattle()); }
void OutgameController::PurchaseUnitItem(ShopType type, const std::string& id, bool isFreeUpgrade) {
    shop_->PurchaseUnitItem(type, id, isFreeUpgrade);
}
void OutgameController::ShowNickNameChangeAds() { videos_->ShowNickNameChangeAds(); }
void OutgameController::ShowFreeCoinAds() { videos_->ShowFreeCoinAds(); }
void OutgameController::ReceiveFreeCoin() { videos_->ReceiveFreeCoin(); }
