// The signed-in outgame: the back key's quit prompt, the refresh after a return from the
// background, starting a battle and binding a guest account to the platform.
#include "OutgameFixture.h"
#include "match/InterSceneDataManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/UICanvasSet.h"
#include "ui/outgame/UIPageTopBar.h"
#include "ui/outgame/UIPopupPlatformSignIn.h"
#include "ui/outgame/screens/UIPopupNews.h"

namespace {
using LoginModeType = OptionManager::LoginModeType;

// A returning guest, signed in, with the news popup closed and the screen faded in.
struct SignedIn : OutgameFixture {
    void SetUp() override {
        OutgameFixture::SetUp();
        SeedReturningGuest();
        StartGame();
        Find<UIPopupNews>()->Close();
        // Gives the fade-in time to finish. While the fade canvas covers the screen the back key
        // is ignored, so the tests could not start from there.
        Seconds(1.0f);
        // A fatal failure in SetUp keeps the test body from running, so no test starts from a
        // half-finished sign-in.
        ASSERT_TRUE(controller()->IsIdle());
        backend.calls.clear();
        Log::Clear();
    }
    // Goes to the background and returns with no step between the two. The return starts the
    // refresh, and ten steps, half a second, let its chain of calls finish.
    void Resume() {
        world->applicationPause.Invoke(true);
        world->applicationPause.Invoke(false);
        Steps(10);
    }
};
}  // namespace

TEST_F(SignedIn, BackKeyAsksToQuitAndAcceptingQuits) {
    PressBack();
    ASSERT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message.quit_check")});
    // Cancelling must leave the prompt usable, which the second press below relies on.
    Cancel(LastAlert());
    EXPECT_FALSE(Device::QuitRequested());
    EXPECT_TRUE(Alerts().empty());

    PressBack();
    Accept(LastAlert());
    EXPECT_TRUE(Log::Contains("Brelvak: Goodbye!"));
    // Quitting is merely recorded by the device here, so the world keeps running and the test can
    // look at it.
    EXPECT_TRUE(Device::QuitRequested());
}

TEST_F(SignedIn, BackKeyDoesNotAskWhileLoadingCoveredOrAPopupIsOpen) {
    UIManager* ui = UIManager::Instance();
    ui->ShowCanvas(UIManager::kLoadingCanvas);
    PressBack();
    EXPECT_TRUE(Alerts().empty());
    // Each cover is removed before the next is tried, so that a missing prompt can be put down to
    // one cause.
    ui->HideCanvas(UIManager::kLoadingCanvas);

    ui->ShowCanvas(UIManager::kFadeCanvas);
    PressBack();
    EXPECT_TRUE(Alerts().empty());
    ui->HideCanvas(UIManager::kFadeCanvas);

    // an open popup takes the press and closes; no prompt comes with it
    Find<UIPopupNews>()->Open();
    Steps(4);
    PressBack();
    EXPECT_FALSE(IsOpen<UIPopupNews>());
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(SignedIn, ResumeReadsTitleInventoryAndRankAndRedrawsTheTopBar) {
    backend.balances["CO"] = 4321;
    // Changes one field of the default answer; the season version stays 7, so no season notice
    // gets in the way.
    backend.functions["rankOfPlayer"].functionResult["rank"] = 3;
    world->applicationPause.Invoke(true);  // going to the background does nothing
    Steps(4);
    EXPECT_TRUE(backend.calls.empty());
    world->applicationPause.Invoke(false);
    EXPECT_TRUE(Loading());
    Steps(10);
    // The refresh reads step by step in this order, which is also the order in which the failing
    // cases further down cut it short.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"ReadTitleData", "ReadInventory", "ReadPlayerReadOnlyData", "fn:rankOfPlayer"}));
    EXPECT_FALSE(Loading());
    auto* bar = Find<UIPageTopBar>();
    EXPECT_EQ(bar->coinCount->text, "4,321");
    EXPECT_EQ(bar->badgeIcon->sprite, "Badge/Rank 3");
}

TEST_F(SignedIn, ResumeDoesNothingWhileAPopupIsOpenOrLoading) {
    // No step runs between opening the popup and the return, so a popup must count as open from
    // the moment Open is called.
    Find<UIPopupNews>()->Open();
    Resume();
    EXPECT_TRUE(backend.calls.empty());
    Find<UIPopupNews>()->Close();
    // Lets the popup finish closing, so that the loading canvas is what holds the second refresh
    // back.
    Steps(4);
    UIManager::Instance()->ShowCanvas(UIManager::kLoadingCanvas);
    Resume();
    EXPECT_TRUE(backend.calls.empty());
}

TEST_F(SignedIn, AFailedRefreshCanOnlyQuit) {
    // The failing name is a key of the fake's failures, and the reason is the end of a text key:
    // "network" is looked up as UI.Message.network.
    struct Case {
        std::string failing, reason;
    } cases[] = {{"ReadTitleData", "network"}, {"ReadInventory", "network"}, {"fn:rankOfPlayer", "network"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // Replaces the whole map, so the call that failed in the row before works again and the
        // chain gets one stage further.
        backend.failures = {{c.failing, BackendError{0, "network", "no answer"}}};
        Resume();
        ASSERT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message." + c.reason)});
        EXPECT_FALSE(Loading());
        EXPECT_EQ(LastAlert()->cancelButton, nullptr);
        Accept(LastAlert());
        EXPECT_TRUE(Device::QuitRequested());
        // Clears the recorded quit; otherwise the next row would pass on the request of this one.
        Device::ResetRecords();
    }
    backend.failures.clear();
    // Here no call fails: the title data arrives and its content stops the refresh, with a message
    // of its own.
    backend.titleData["in_maintenance"] = "1";
    Resume();
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message.in_maintenence")});
}

TEST_F(SignedIn, StartingABattleFadesOutAndLoadsTheBattleAfterThreeQuartersOfASecond) {
    InterSceneDataManager* inter = world->Instance<InterSceneDataManager>();
    // Taken as a base, so the check at the end counts just the changes made by this start. One
    // more, and not two, also shows that the second press loaded nothing.
    const int changes = scenes()->NumberOfSceneChanges();
    controller()->StartIngame(BattleType::MULTIPLAYER);
    EXPECT_EQ(inter->CurrentBattleType, BattleType::MULTIPLAYER);
    EXPECT_TRUE(Showing(UIManager::kFadeCanvas));
    controller()->StartIngame(BattleType::SANDBOX);  // a second press while it starts: ignored
    EXPECT_EQ(inter->CurrentBattleType, BattleType::MULTIPLAYER);
    // The two waits enclose the delay of 0.75 s: at 0.7 s the outgame is still active, and at 0.8
    // s plus one step for the load itself the battle is.
    Seconds(0.7f);
    EXPECT_EQ(ActiveScene(), "Outgame");
    Seconds(0.1f);
    Steps(1);
    EXPECT_EQ(ActiveScene(), "Ingame");
    EXPECT_EQ(scenes()->NumberOfSceneChanges(), changes + 1);
}

TEST_F(SignedIn, BindingAGuestLinksThePlatformIdAndReloads) {
    controller()->BindAuthToExistingGuestAccount();
    EXPECT_TRUE(Loading());
    Steps(4);
    EXPECT_EQ(backend.Count("AttachCustomId"), 1);
    // The id comes from the session file the fixture wrote, so the platform counts as signed in
    // and no sign-in screen comes up.
    EXPECT_EQ(backend.lastAttached, social->UserId());
    EXPECT_EQ(prefs->GetInt(OptionManager::kLoginModeKey), int(LoginModeType::PLATFORM_DEFAULT));
    // The outgame as previous scene is the trace of the reload: the scene was left and entered
    // again.
    EXPECT_EQ(scenes()->PreviousSceneName(), "Outgame");
    // The account id must stay out of the log, even when binding succeeds.
    EXPECT_FALSE(Log::Contains(social->UserId()));
}

TEST_F(SignedIn, BindingFailuresKeepTheGuestAccount) {
    // First failure: the platform user is known, but the backend will not link the id. The login
    // mode must remain guest, or the next start would sign in with an id that is not linked.
    backend.failures["AttachCustomId"] = BackendError{409, "conflict", "id bound elsewhere"};
    controller()->BindAuthToExistingGuestAccount();
    Steps(4);
    EXPECT_TRUE(Log::Contains("OutgameController.OnLinkAccountWithCurrentAuthKeyFailed"));
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message.binding_failure")});
    EXPECT_FALSE(Loading());
    EXPECT_EQ(prefs->GetInt(OptionManager::kLoginModeKey), int(LoginModeType::GUEST));
    Accept(LastAlert());

    // Second failure: with the remembered user gone, binding has to ask on the sign-in screen, and
    // the platform then refuses what is typed. The flow ends before the link call, whose failure
    // is still scripted.
    ForgetPlatformSignIn();
    platform.refuse = true;
    controller()->BindAuthToExistingGuestAccount();
    Steps(4);
    // The platform's sign-in screen: a wrong password is said there, then the player gives up.
    auto* signIn = Find<UIPopupPlatformSignIn>();
    ASSERT_TRUE(signIn->IsOpen());
    signIn->userNameField->SetText("player");
    signIn->passwordField->SetText("wrong password");
    ASSERT_TRUE(signIn->signInButton->Click());
    Steps(4);
    EXPECT_EQ(signIn->messageText->text, Text("UI.Platform.bad_credentials"));
    // Closing the screen ends the binding as a failure. The wrong password alone does not, since
    // the screen stays open for another try.
    signIn->Close();
    Steps(4);
    EXPECT_TRUE(Log::Contains("OutgameController.OnFailedBindAuthToExistingGuestAccount"));
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Binding Failed! You are not logged in."});
    EXPECT_FALSE(Loading());
    EXPECT_EQ(prefs->GetInt(OptionManager::kLoginModeKey), int(LoginModeType::GUEST));
    // A successful binding reloads the scene, so zero changes confirm that neither attempt got
    // that far.
    EXPECT_EQ(scenes()->NumberOfSceneChanges(), 0);
}

TEST_F(SignedIn, AnswersAfterTheSceneHasGoneAreDropped) {
    // Unlike the fixture's empty battle scene this one has canvases, so a late answer that still
    // tried to show an alert would have a place for it.
    world->RegisterScene("Ingame", [](World& w, Scene&) { UICanvasSet::Build(w, {.coverOnStart = false}); });
    // A refusal normally raises an alert, which makes a wrongly delivered answer visible.
    backend.functions["upgradeUnit"].functionResult = {{"result", false}, {"reason", "UI.Message.not_enough_coin"}};
    controller()->PurchaseUnitItem(ShopType::ALLIANCE, "CharacterHumanSpearman", false);
    // Now two answers are outstanding, the purchase and the first read of the refresh. If the
    // latter were still handled, ReadInventory would follow, and the count below would not be 0.
    controller()->RefreshForApplicationRefocused();
    world->LoadSceneNow("Ingame");  // the outgame is gone before the backend answers
    Steps(10);
    ASSERT_EQ(ActiveScene(), "Ingame");
    EXPECT_EQ(backend.Count("ReadInventory"), 0);
    EXPECT_TRUE(Alerts().empty());
}
