// The popups after sign-in come one at a time, each after the one before has closed: nickname,
// flag, daily reward, last season's reward and the new season, news; the season notice only for a
// player who has fought rated battles, the news at most once a day.
#include "OutgameFixture.h"
#include "app/outgame/NewsOncePerDay.h"
#include "app/outgame/SeasonNotice.h"
#include "platform/ui/InputField.h"
#include "ui/UIPopup.h"
#include "ui/outgame/UIPopupFlagSelect.h"
#include "ui/outgame/UIPopupNickname.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupNews.h"
#include "ui/outgame/screens/UIPopupWeeklyReward.h"

namespace {
struct AfterSignIn : OutgameFixture {
    // What is on the screen: the open popups by name, alerts by their text.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (UIPopup* popup : world->FindObjectsOfType<UIPopup>()) {
            if (!popup->IsOpen()) continue;
            auto* alert = dynamic_cast<UIPopupAlert*>(popup);
            shown.push_back(alert ? alert->contentText->text : popup->gameObject()->name);
        }
        return shown;
    }
    // Answers what is shown (closing it, or accepting the alert) and waits for the next.
    void Dismiss() {
        for (UIPopup* popup : world->FindObjectsOfType<UIPopup>()) {
            if (!popup->IsOpen()) continue;
            if (auto* alert = dynamic_cast<UIPopupAlert*>(popup))
                Accept(alert);
            else
                popup->Close();
        }
        Seconds(0.5f);
    }
    // Every screen in turn until nothing more opens; each must show one thing only.
    std::vector<std::string> Sequence(const std::function<void()>& onScreen = {}) {
        std::vector<std::string> seen;
        for (int guard = 0; guard < 12; ++guard) {
            Seconds(0.5f);
            std::vector<std::string> shown = Shown();
            if (shown.empty()) break;
            EXPECT_EQ(shown.size(), 1u) << "at once: " << ::testing::PrintToString(shown);
            seen.push_back(shown.front());
            if (onScreen) onScreen();
            Dismiss();
        }
        return seen;
    }
    std::string NewSeasonText() const { return LocalizationService::Instance()->Format("UI.Message.new_season", {"2024-03-18"}); }
    void NameAndFlagWhenAsked() {
        if (IsOpen<UIPopupNickname>()) {
            backend.signInResult.displayName = "Knight#1234";
            Find<UIPopupNickname>()->textField->Enter("Knight");
            Find<UIPopupNickname>()->OnChangeButton();
            Steps(4);
        } else if (IsOpen<UIPopupFlagSelect>()) {
            Find<UIPopupFlagSelect>()->OnFlagButtonClick(12);
            Steps(4);
        }
    }
};
}  // namespace

TEST_F(AfterSignIn, AFirstLaunchAsksOneThingAtATimeAndSaysNothingOfSeasons) {
    prefs->SetInt(OptionManager::kLoginModeKey, int(OptionManager::LoginModeType::GUEST));
    backend.balances["DR"] = 1;
    // a new account: no result in the season that finished, no rated battle ever
    backend.functions["receiveWeeklyReward"].functionResult = {{"did_receive", false}};
    StartGame();
    EXPECT_EQ(Sequence([&] { NameAndFlagWhenAsked(); }),
              (std::vector<std::string>{"Popup Nickname", "Popup Flag Select", "Daily Reward Popup", "News Popup"}));
    EXPECT_EQ(prefs->GetInt(OutgameController::SeasonAlertKey(7)), 1);  // this season is settled
    EXPECT_EQ(controller()->PendingAfterLoginPopups(), 0u);
}

TEST_F(AfterSignIn, ALaterLaunchShowsTheRewardTheNewSeasonAndTheNewsInTurn) {
    struct Case {
        const char* what;
        nlohmann::json weekly;
        bool playedBefore;
        std::vector<std::string> expected;  // "" stands for the new-season alert
    } cases[] = {
        {"paid for last season",
         {{"did_receive", true}, {"received_coin", 500}, {"previous_elo", 1600}, {"previous_rank", 3}},
         false,
         {"Daily Reward Popup", "Weekly Reward Popup", "", "News Popup"}},
        {"sat last season out",
         {{"did_receive", false}},
         true,
         {"Daily Reward Popup", "UI.Message.last_week_participation", "", "News Popup"}},
        {"never fought a rated battle", {{"did_receive", false}}, false, {"Daily Reward Popup", "News Popup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SeedReturningGuest();
        prefs->DeleteKey(OutgameController::SeasonAlertKey(7));
        if (c.playedBefore) prefs->SetInt(SeasonNotice::kPlayedRatedKey, 1);
        prefs->SetInt(NewsOncePerDay::kNewsShownDayKey, OutgameController::LocalDayNumber() - 1);  // seen yesterday
        backend.balances["DR"] = 1;
        backend.functions["receiveWeeklyReward"].functionResult = c.weekly;
        StartGame();
        std::vector<std::string> expected;
        for (const std::string& e : c.expected) expected.push_back(e.empty() ? NewSeasonText() : e.rfind("UI.", 0) == 0 ? Text(e) : e);
        EXPECT_EQ(Sequence(), expected);
    }
}

TEST_F(AfterSignIn, TheNewsOpensOnceADayAndNotAgainAfterALanguageSwitch) {
    SeedReturningGuest();
    StartGame();
    EXPECT_EQ(Sequence(), std::vector<std::string>{"News Popup"});
    EXPECT_EQ(prefs->GetInt(NewsOncePerDay::kNewsShownDayKey), OutgameController::LocalDayNumber());

    options()->SetLanguage(OptionManager::LanguageModeType::ko);  // what the language choice does
    scenes()->LoadOutGame(true);
    Steps(30);
    EXPECT_TRUE(server()->IsLoggedIn());
    EXPECT_EQ(Sequence(), std::vector<std::string>{});

    // the next day the news opens again
    prefs->SetInt(NewsOncePerDay::kNewsShownDayKey, OutgameController::LocalDayNumber() - 1);
    scenes()->LoadOutGame(true);
    Steps(30);
    EXPECT_EQ(Sequence(), std::vector<std::string>{"News Popup"});
    LocalizationService::Instance()->SetCurrentLanguage("en");
}

TEST_F(AfterSignIn, APopupTheQueueIsWaitingBehindKeepsTheRestWaiting) {
    prefs->SetInt(OptionManager::kLoginModeKey, int(OptionManager::LoginModeType::GUEST));
    StartGame();
    ASSERT_EQ(Shown(), std::vector<std::string>{"Popup Nickname"});
    PressBack();  // a player without a name cannot dismiss it
    Seconds(2.0f);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Popup Nickname"});
    EXPECT_GT(controller()->PendingAfterLoginPopups(), 0u);
}
