// Signing in when the outgame scene starts: by the stored method, the platform's wait, the popups
// the player's state calls for, the return from a battle and the sign-in failures.
#include <fmt/format.h>

#include "OutgameFixture.h"
#include "app/outgame/RecentPlayLog.h"
#include "app/outgame/ReviewPrompt.h"
#include "app/outgame/SeasonNotice.h"
#include "data/CampaignModel.h"
#include "match/InterSceneDataManager.h"
#include "platform/Resources.h"
#include "ui/UICanvasSet.h"
#include "ui/outgame/UIPopupFlagSelect.h"
#include "ui/outgame/UIPopupNickname.h"
#include "ui/outgame/UIPopupPlatformSignIn.h"
#include "ui/outgame/UIPopupSelectAuthMethod.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupNews.h"
#include "ui/outgame/screens/UIPopupWeeklyReward.h"

namespace {
using LoginModeType = OptionManager::LoginModeType;

// An absent key reads as -1, the default handed to GetInt, so a test can tell a method that was
// stored from one that never was.
int StoredLoginMode(PreferenceStore& prefs) { return prefs.GetInt(OptionManager::kLoginModeKey, -1); }
}  // namespace

// Nothing is seeded, so the start finds no stored method and stops at the choice. Pressing the
// guest button doesn't sign in by itself: it stores GUEST and loads the scene again, and that
// second start signs in from the stored method.
TEST_F(OutgameFixture, FirstStartAsksForTheMethodAndTheChoiceReloadsAndSignsIn) {
    StartGame();
    // Until a method is chosen no request may go out, since the method decides which sign-in call
    // is made.
    EXPECT_TRUE(backend.calls.empty());
    ASSERT_TRUE(IsOpen<UIPopupSelectAuthMethod>());
    auto* method = Find<UIPopupSelectAuthMethod>();
    EXPECT_EQ(method->gameObject()->parentObject()->name, UIManager::kPopupCanvasOverFade);  // seen over the black cover
    EXPECT_TRUE(Showing(UIManager::kFadeCanvas));
    EXPECT_TRUE(method->socialLoginButtonGoogle->gameObject()->activeSelf());
    EXPECT_TRUE(method->guestLoginButton->gameObject()->activeSelf());
    EXPECT_FALSE(method->socialLoginButtoniOS->gameObject()->activeSelf());

    ASSERT_TRUE(method->guestLoginButton->Click());
    EXPECT_EQ(StoredLoginMode(*prefs), int(LoginModeType::GUEST));
    Steps(30);
    // One change, with the outgame as the previous scene too, means that the same scene was loaded
    // again.
    EXPECT_EQ(scenes()->NumberOfSceneChanges(), 1);
    EXPECT_EQ(scenes()->PreviousSceneName(), "Outgame");
    EXPECT_FALSE(IsOpen<UIPopupSelectAuthMethod>());
    // Stops the test here when nothing was sent, because indexing the empty list below would be
    // undefined.
    ASSERT_GE(backend.calls.size(), 1u);
    EXPECT_EQ(backend.calls[0], "SignInWithDeviceId");
    EXPECT_EQ(backend.signInKey, Device::UniqueIdentifier());
    EXPECT_TRUE(server()->IsLoggedIn());
    EXPECT_FALSE(Log::Contains(Device::UniqueIdentifier()));  // the credential stays out of the log
    EXPECT_FALSE(Loading());
}

// Takes the same path of storing and reloading as the guest button, but the stored method leads to
// the custom id call, whose key is the platform's user id instead of the device id.
TEST_F(OutgameFixture, PlatformButtonStoresThePlatformMethod) {
    StartGame();
    ASSERT_TRUE(Find<UIPopupSelectAuthMethod>()->socialLoginButtonGoogle->Click());
    EXPECT_EQ(StoredLoginMode(*prefs), int(LoginModeType::PLATFORM_DEFAULT));
    Steps(30);
    EXPECT_EQ(backend.calls[0], "SignInWithCustomId");
    EXPECT_EQ(backend.signInKey, social->UserId());
}

// A platform user who is already signed in wins over the stored guest method: the platform id is
// sent, and the stored method changes to match, so the next start takes the platform path
// directly.
TEST_F(OutgameFixture, GuestWithASignedInPlatformUserUsesThePlatformId) {
    SeedReturningGuest();
    // Has to come before the start, because the key is picked during the sign-in that the start
    // runs.
    social->Authenticate({});
    StartGame();
    ASSERT_FALSE(backend.calls.empty());
    EXPECT_EQ(backend.calls[0], "SignInWithCustomId");
    EXPECT_EQ(backend.signInKey, social->UserId());
    EXPECT_EQ(StoredLoginMode(*prefs), int(LoginModeType::PLATFORM_DEFAULT));
    EXPECT_FALSE(Log::Contains(social->UserId()));
}

// Giving up on the platform's sign-in screen starts a wait instead of ending the sign-in. A
// platform sign-in during that wait is picked up in the same scene.
TEST_F(OutgameFixture, FailedPlatformSignInContinuesWhenTheUserSignsInWithinTenSeconds) {
    SeedReturningGuest();
    // Written after the seeding, so that the platform method replaces the guest method a returning
    // guest starts with.
    prefs->SetInt(OptionManager::kLoginModeKey, int(LoginModeType::PLATFORM_DEFAULT));
    ForgetPlatformSignIn();
    // A short start that halts while the platform's popup is still up; the failure below is then
    // set off by hand.
    StartGame(4);
    // The platform asks for the account on its sign-in screen; the player gives up there.
    ASSERT_TRUE(IsOpen<UIPopupPlatformSignIn>());
    EXPECT_FALSE(Loading());
    // Closing the popup without an account is what counts as the failed sign-in, and the wait runs
    // from here.
    Find<UIPopupPlatformSignIn>()->Close();
    Steps(2);
    EXPECT_TRUE(Log::Contains("OutgameController.OnFailedRetrieveAuthkey"));
    EXPECT_TRUE(Loading());
    // Four of the ten seconds: still waiting, so the loading cover is up and the backend hasn't
    // been asked for anything.
    Seconds(4.0f);
    EXPECT_TRUE(backend.calls.empty());
    EXPECT_TRUE(Loading());
    // Signs in directly on the platform object, not through the popup, so only the running wait
    // can notice it.
    social->SignIn("player", "password", {});
    Steps(30);
    EXPECT_EQ(backend.calls[0], "SignInWithCustomId");
    EXPECT_EQ(scenes()->NumberOfSceneChanges(), 0);  // no reload
    EXPECT_FALSE(Loading());
    EXPECT_FALSE(Showing(UIManager::kFadeCanvas));
}

// The two waits bracket the limit: at about 9.5 seconds the method is still stored and the scene
// unchanged, at about 10.5 the method is UNSET and the scene has been loaded again. That reload
// finds no method and ends at the choice, as on a first start.
TEST_F(OutgameFixture, PlatformSignInWaitEndsAfterTenSecondsWithTheMethodForgotten) {
    prefs->SetInt(OptionManager::kLoginModeKey, int(LoginModeType::PLATFORM_DEFAULT));
    ForgetPlatformSignIn();
    StartGame(4);
    Find<UIPopupPlatformSignIn>()->Close();
    Seconds(9.5f);
    EXPECT_EQ(scenes()->NumberOfSceneChanges(), 0);
    EXPECT_EQ(StoredLoginMode(*prefs), int(LoginModeType::PLATFORM_DEFAULT));
    Seconds(1.0f);
    EXPECT_EQ(StoredLoginMode(*prefs), int(LoginModeType::UNSET));
    EXPECT_EQ(scenes()->NumberOfSceneChanges(), 1);
    Steps(4);
    EXPECT_TRUE(IsOpen<UIPopupSelectAuthMethod>());
    EXPECT_TRUE(backend.calls.empty());
}

// No returning player is seeded, so the sign-in yields an empty nickname, and that is what brings
// up the nickname popup.
TEST_F(OutgameFixture, NewPlayerIsAskedForNicknameAndFlagAndTheFirstLoginIsReported) {
    prefs->SetInt(OptionManager::kLoginModeKey, int(LoginModeType::PLATFORM_DEFAULT));  // achievements need the platform user
    StartGame();
    EXPECT_EQ(server()->NickNameWithoutTail(), "");
    EXPECT_TRUE(IsOpen<UIPopupNickname>());
    EXPECT_FALSE(IsOpen<UIPopupFlagSelect>());  // its turn comes once the nickname is set
    EXPECT_EQ(prefs->GetInt("LOG_IN"), 1);
    EXPECT_EQ(social->AchievementProgress("achievement_log_in"), 100.0);
    Seconds(1.0f);
    EXPECT_FALSE(Showing(UIManager::kFadeCanvas));  // faded in
}

// With a nickname set, the first login is reported only by the first scene of the run. LOG_IN is
// deleted twice: first so that the start has something to report, then so that a second report
// would show by bringing the key back.
TEST_F(OutgameFixture, FirstLoginIsNotReportedAfterASceneChangeWhenTheNicknameIsSet) {
    SeedReturningGuest();
    prefs->SetInt(OptionManager::kLoginModeKey, int(LoginModeType::PLATFORM_DEFAULT));
    prefs->DeleteKey("LOG_IN");
    social->Authenticate({});
    StartGame();
    EXPECT_EQ(prefs->GetInt("LOG_IN"), 1);  // the first scene of the run reports it
    prefs->DeleteKey("LOG_IN");
    // A plain reload, not a return from a battle. The sign-in check below matters, because a
    // sign-in that never finished would leave the key absent as well.
    scenes()->LoadOutGame(true);
    Steps(30);
    EXPECT_TRUE(server()->IsLoggedIn());
    EXPECT_FALSE(prefs->HasKey("LOG_IN"));
}

TEST_F(OutgameFixture, ReturningPlayerSeesNoNicknameOrFlagPopup) {
    SeedReturningGuest();
    StartGame();
    EXPECT_FALSE(IsOpen<UIPopupNickname>());
    EXPECT_FALSE(IsOpen<UIPopupFlagSelect>());
    EXPECT_FALSE(IsOpen<UIPopupDailyReward>());
    EXPECT_TRUE(IsOpen<UIPopupNews>());  // not entered from a battle
    EXPECT_TRUE(Alerts().empty());
}

// Two tickets must keep the popup closed, so the test fails if the condition is loosened to one or
// more.
TEST_F(OutgameFixture, DailyRewardPopupOpensOnlyForExactlyOneTicket) {
    for (int tickets : {1, 2}) {
        SCOPED_TRACE(tickets);
        // Ends the fixture that gtest has set up and starts it anew for this round. The calls stay
        // paired: the last SetUp is matched by the TearDown that gtest runs after the body.
        TearDown();
        SetUp();
        SeedReturningGuest();
        backend.balances["DR"] = tickets;
        StartGame();
        EXPECT_EQ(IsOpen<UIPopupDailyReward>(), tickets == 1);
    }
}

// Two rounds, one for a player who gets last week's reward and one who only took part. Each must
// show its own notice first, then the new season alert, and neither of them again in the same run.
TEST_F(OutgameFixture, ANewSeasonShowsLastWeeksRewardAndTheResetDateOnce) {
    struct Case {
        bool didReceive;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.didReceive);
        TearDown();
        SetUp();
        SeedReturningGuest();
        prefs->SetInt(SeasonNotice::kPlayedRatedKey, 1);  // has fought rated battles before
        prefs->DeleteKey(OutgameController::SeasonAlertKey(7));
        // The season is now 12, so a marker kept for another season doesn't count as having
        // announced it.
        backend.functions["rankOfPlayer"].functionResult["version"] = 12;
        // did_receive picks the notice: true opens the weekly reward popup, false the
        // participation alert.
        backend.functions["receiveWeeklyReward"].functionResult = {
            {"did_receive", c.didReceive}, {"received_coin", 500}, {"previous_elo", 1600}, {"previous_rank", 3}};
        // Loads the scene without StartGame, so that the test can stop as soon as the reward has
        // been asked for and look at the state before the answer is handled.
        world->LoadSceneNow(OutgameSceneBuilder::kSceneName);
        ASSERT_TRUE(world->RunUntil([&] { return backend.Count("fn:receiveWeeklyReward") > 0; }, 2.0f));
        EXPECT_TRUE(Loading());  // waiting for last week's reward
        Steps(30);
        EXPECT_FALSE(Loading());
        // the reward or the participation alert first, the new season once it has closed
        EXPECT_EQ(IsOpen<UIPopupWeeklyReward>(), c.didReceive);
        if (c.didReceive) {
            // The season alert must not be up yet; it waits until the reward popup has closed.
            EXPECT_TRUE(Alerts().empty());
            Find<UIPopupWeeklyReward>()->Close();
        } else {
            ASSERT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message.last_week_participation")});
            Accept(LastAlert());
        }
        // Gives the first notice time to close and the season alert time to open in its place.
        Steps(6);
        EXPECT_EQ(AlertTexts(), std::vector<std::string>{LocalizationService::Instance()->Format("UI.Message.new_season", {"2024-03-18"})});
        // The literal has to match the stored key letter for letter; its number is the version set
        // above.
        EXPECT_EQ(prefs->GetInt("is_alert_shwon_for_season_12"), 1);

        // the next sign-in of the run shows nothing of this
        for (UIPopupAlert* alert : Alerts()) Accept(alert);
        // Counted before the reload, so an equal count afterwards shows that the function wasn't
        // called again, and not merely that nothing was displayed.
        int asked = backend.Count("fn:receiveWeeklyReward");
        scenes()->LoadOutGame(true);
        Steps(30);
        EXPECT_EQ(backend.Count("fn:receiveWeeklyReward"), asked);
        EXPECT_TRUE(Alerts().empty());
    }
}

TEST_F(OutgameFixture, AFailedWeeklyRewardIsSkippedSilently) {
    SeedReturningGuest();
    prefs->DeleteKey(OutgameController::SeasonAlertKey(7));
    // Backend functions are listed under their name with "fn:" in front, in the failures as in the
    // counted calls.
    backend.failures["fn:receiveWeeklyReward"] = BackendError{0, "network", "no answer"};
    StartGame();
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_FALSE(prefs->HasKey(OutgameController::SeasonAlertKey(7)));
}

// ---------------------------------------------------------------- back from a battle

namespace {
// Stands in for a battle by visiting the in-game scene and filling in what a battle leaves behind,
// so that the outgame scene finds it on the way back.
struct BattleReturn : OutgameFixture {
    InterSceneDataManager* inter() const { return world->Instance<InterSceneDataManager>(); }
    // Plays a "battle": into the in-game scene and back, with a result and a play log.
    void PlayBattle() {
        scenes()->LoadInGame();
        Steps(2);
        // The result is optional, and its presence is what marks a finished battle, so an empty
        // one will do.
        inter()->LastBattleResult = BattleResult{};
        // The last two numbers of an entry are when the unit was placed and when it was removed,
        // with 0 for one that stayed.
        inter()->LastBattlePlayLog.deploymentList = {
            {"CharacterHumanPeasant", 1, 2, 3, 1.5f, 0.0f},
            {"CharacterHumanFootMan", 2, 4, 5, 2.0f, 6.0f},  // removed again: not part of the army
            {"CharacterElfArcher", 1, 6, 7, 3.25f, 0.0f},
        };
        scenes()->LoadOutGame(false);
        Steps(30);
    }
};
}  // namespace

// The market prompt comes at 3 and, having been declined, again at 7; the video prompt comes at 5.
// Both have been accepted by then, so 15 and 25 stay quiet.
TEST_F(BattleReturn, CountsTheBattleShowsTheReviewPromptsAtTheirCountsAndNoNews) {
    SeedReturningGuest();
    StartGame();
    // count -> prompt shown (market or video), with the answer given
    struct Round {
        int count;
        std::string prompt;  // "" none
        bool accept;
    } rounds[] = {{1, "", false},
                  {2, "", false},
                  {3, "UI.Message.review_market", false},
                  {4, "", false},
                  {5, "UI.Message.review_youtube", true},
                  {6, "", false},
                  {7, "UI.Message.review_market", true},
                  {15, "", false},
                  {25, "", false}};
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.count);
        // Set one short because the battle itself adds one: 14 becomes 15 without playing the
        // battles between.
        prefs->SetInt(ReviewPrompt::kPlayCountKey, r.count - 1);
        PlayBattle();
        EXPECT_EQ(prefs->GetInt(ReviewPrompt::kPlayCountKey), r.count);
        EXPECT_TRUE(Log::Contains(fmt::format("OutgameController.Playcount: {}", r.count)));
        EXPECT_FALSE(IsOpen<UIPopupNews>());
        // The return uses up the result, so the reload at the end finds none and leaves the count
        // at 25.
        EXPECT_FALSE(inter()->LastBattleResult.has_value());
        if (r.prompt.empty()) {
            EXPECT_TRUE(Alerts().empty());
            continue;
        }
        ASSERT_EQ(AlertTexts(), std::vector<std::string>{Text(r.prompt)});
        r.accept ? Accept(LastAlert()) : Cancel(LastAlert());
    }
    EXPECT_EQ(prefs->GetInt(ReviewPrompt::kReviewedMarketKey), 1);
    EXPECT_EQ(prefs->GetInt(ReviewPrompt::kReviewedYoutubeKey), 1);
    EXPECT_EQ(Device::OpenedURLs(), std::vector<std::string>{Find<PageOpen>()->requestYoutube});  // the desktop opens no store

    // a reload without a new battle does not count again
    scenes()->LoadOutGame(true);
    Steps(30);
    EXPECT_EQ(prefs->GetInt(ReviewPrompt::kPlayCountKey), 25);
}

TEST_F(BattleReturn, TheStoreReviewOpensTheStoreOfThePlatform) {
    SeedReturningGuest();
    StartGame();
    Device::SetPlatform(DevicePlatform::Android);
    // Two battles counted makes the next one the third, the count at which the market prompt comes
    // up.
    prefs->SetInt(ReviewPrompt::kPlayCountKey, 2);
    PlayBattle();
    Accept(LastAlert());
    EXPECT_EQ(Device::OpenedURLs(), std::vector<std::string>{Find<PageOpen>()->pageAndroid});
}

// Turns the play log into a campaign: of the three deployments the one with a removal time is
// dropped, and the two that stayed are written with an add time of 0.
TEST_F(BattleReturn, TheLastBattleIsWrittenAsACampaignInTheDataFolder) {
    SeedReturningGuest();
    StartGame();
    PlayBattle();
    const std::filesystem::path file = dir / RecentPlayLog::kFileName;
    ASSERT_TRUE(std::filesystem::exists(file));
    auto text = ReadFileText(file.string());
    ASSERT_TRUE(text);
    // Looks at the raw text, since parsing would hide how the file is indented.
    EXPECT_NE(text->find("\n    \"costLimit\": 10"), std::string::npos);  // indented by the formatter
    auto campaign = CampaignModel::FromJson(*text);
    ASSERT_TRUE(campaign);
    EXPECT_EQ(campaign->costLimit, 10);
    EXPECT_EQ(campaign->boardSize, glm::vec2(20.0f, 20.0f));
    ASSERT_EQ(campaign->enemyDataList.size(), 2u);
    EXPECT_EQ(campaign->enemyDataList[0].characterId, "CharacterHumanPeasant");
    EXPECT_EQ(campaign->enemyDataList[1].characterId, "CharacterElfArcher");
    // x is 6, the archer's own position, so the entry kept its place although the one before it
    // was dropped.
    EXPECT_EQ(campaign->enemyDataList[1].x, 6);
    for (const DeployModel& d : campaign->enemyDataList) EXPECT_EQ(d.addTime, 0.0f);
    // the play log's own kept deployments were placed at the start too
    EXPECT_EQ(inter()->LastBattlePlayLog.deploymentList[0].addTime, 0.0f);
    // The removed unit keeps its add time of 2.0, so only the entries that go into the campaign
    // are changed in the log.
    EXPECT_EQ(inter()->LastBattlePlayLog.deploymentList[1].addTime, 2.0f);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / RecentPlayLog::kFileName));
}

// ---------------------------------------------------------------- failures

TEST_F(OutgameFixture, SignInFailuresShowTheirReasonOverTheCoverAndOnlyQuit) {
    // The reason is the tail of the message's text key. It is spelt as that key is, which can
    // differ from the title data name the script sets.
    struct Case {
        std::string reason;
        std::function<void(FakeBackendClient&)> script;
    } cases[] = {
        {"network",
         [](FakeBackendClient& b) {
             b.failures["SignInWithDeviceId"] = BackendError{0, "network", "no answer"};
         }},
        {"in_maintenence", [](FakeBackendClient& b) { b.titleData["in_maintenance"] = "1"; }},
        {"below_min_version", [](FakeBackendClient& b) { b.titleData["min_version"] = "99.0"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TearDown();
        SetUp();
        SeedReturningGuest();
        // The backend has to be scripted before the start, as the sign-in runs into the failure
        // there.
        c.script(backend);
        StartGame();
        EXPECT_TRUE(Log::Contains("OutgameController.OnLogInFailure"));
        EXPECT_FALSE(Loading());
        EXPECT_TRUE(Showing(UIManager::kFadeCanvas));  // stays covered
        ASSERT_EQ(AlertTexts(), std::vector<std::string>{Text("UI.Message." + c.reason)});
        UIPopupAlert* alert = LastAlert();
        EXPECT_EQ(alert->gameObject()->parentObject()->name, UIManager::kPopupCanvasOverFade);
        // Only an outdated version leaves a choice, so only its alert has a cancel button; the
        // other two can just be accepted, which quits.
        const bool outdated = c.reason == "below_min_version";
        EXPECT_EQ(alert->cancelButton != nullptr, outdated);
        if (outdated) {
            Cancel(alert);  // only closes
            EXPECT_FALSE(Device::QuitRequested());
            continue;
        }
        Accept(alert);
        EXPECT_TRUE(Device::QuitRequested());
    }
}

TEST_F(OutgameFixture, AnOutdatedVersionOpensTheStorePageBeforeQuitting) {
    SeedReturningGuest();
    backend.titleData["min_version"] = "99.0";
    StartGame();
    // The alert is already up when the platform changes, so the store page must be picked when the
    // alert is accepted, not when it is shown.
    Device::SetPlatform(DevicePlatform::IPhone);
    Accept(LastAlert());
    EXPECT_EQ(Device::OpenedURLs(), std::vector<std::string>{Find<PageOpen>()->pageiOS});
    EXPECT_TRUE(Device::QuitRequested());
}
