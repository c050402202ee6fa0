#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "app/outgame/OutgamePopups.h"
#include "match/BattleTypes.h"
#include "platform/Component.h"
#include "ui/outgame/CallbackGuard.h"
#include "ui/outgame/screens/ShopType.h"

class AccountBinding;
class AfterSignInQueue;
class BackgroundRefresh;
class BattleStarter;
class OutgameSignIn;
class RewardedVideo;
class SeasonNotice;
class ShopPurchase;

// The controller of the outgame scene. Every time the scene starts it signs the player in by the
// stored sign-in method (OutgameSignIn), then redraws the pages and opens the popups the player's
// state calls for, one at a time (AfterSignInQueue), in this order: nickname, flag, daily reward,
// last season's reward and the new-season notice (SeasonNotice), news (NewsOncePerDay: not after a
// battle, and at most once a calendar day), and the review prompts after a battle (ReviewPrompt).
// While the scene is usable the back key asks to quit and a return from the background re-reads
// the player's data (BackgroundRefresh). The interface reaches the other flows through it:
// battles (BattleStarter), binding and sign-out (AccountBinding), purchases (ShopPurchase) and
// rewarded videos (RewardedVideo).
//
// Every wait for the backend, the platform or an advertisement shows the "Loading Canvas"; late
// answers after the scene has gone are dropped.
class OutgameController : public Component {
public:
    OutgamePopups popups;  // set by the scene's builder

    OutgameController();
    ~OutgameController() override;

    void Start() override;      // outgame music, then the sign-in
    void Update() override;     // the back key's quit prompt
    void OnDestroy() override;  // later answers are dropped

    // ---- lifecycle
    void StartIngame(BattleType battleType);
    void BindAuthToExistingGuestAccount();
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

    // SeasonNotice::SeasonAlertKey.
    static std::string SeasonAlertKey(int eloVersion);
    // NewsOncePerDay::LocalDayNumber.
    static int LocalDayNumber();
    // How many after-sign-in popups still wait for their turn.
    size_t PendingAfterLoginPopups() const;
    // Whether the quit prompt and the background refresh may run: no loading, no fade, no popup.
    bool IsIdle() const;
    bool IsStartingIngame() const;

private:
    // Hides the loading canvas, fades in, redraws the pages and queues the popups after sign-in.
    void OnLogInComplete();
    void ShowQuitPrompt();

    CallbackGuard guard_;
    std::unique_ptr<OutgameSignIn> signIn_;
    std::unique_ptr<AfterSignInQueue> afterLogin_;
    std::unique_ptr<SeasonNotice> seasonNotice_;
    std::unique_ptr<BackgroundRefresh> refresh_;
    std::unique_ptr<BattleStarter> battle_;
    std::unique_ptr<AccountBinding> binding_;
    std::unique_ptr<ShopPurchase> shop_;
    std::unique_ptr<RewardedVideo> videos_;
    int pauseSubscription_ = 0;
};
