/*
 * Covers the popups that give the player something, the daily reward and the coupon, and the link
 * of the news popup. A claim or a coupon goes to the scripted backend while the loading canvas
 * blocks a second press; balances are then read again and the top bar and main page refreshed. The
 * daily reward does that only after its alert is accepted, the coupon before its alert appears.
 * Failures are scripted by call name, so each step of the chain can fail alone, and the tests
 * check what stays open and what may be tried again.
 */
#include <fstream>
#include <nlohmann/json.hpp>

#include "ScreensFixture.h"
#include "platform/ui/InputField.h"
#include "ui/outgame/screens/ListItemReward.h"
#include "ui/outgame/screens/UIPopupCoupon.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"
#include "ui/outgame/screens/UIPopupNews.h"

using namespace screens_test;

namespace {
// What a row shows: Claimed has the received panel, Locked the lock panel, and Today neither.
enum class Day { Claimed, Today, Locked };

struct DailyFixture : ScreensFixture {
    UIPopupDailyReward* daily = nullptr;

    void SetUp() override {
        ScreensFixture::SetUp();
        daily = screens.dailyReward;
        // The scripted answer to a claim: the count rises to 8, which fits a test that starts from
        // 7, and 200 coins are granted.
        backend.functions["RequestDailyReward"].functionResult = {{"daily_count", 8}, {"reward_coin", 200}};
    }
    void OpenWith(int claimedSoFar) {
        // The count is set before opening, because the board is laid out from it.
        server->dailyCount = claimedSoFar;
        daily->Open();
        Steps();
    }
    std::vector<Day> Board() const {
        std::vector<Day> days;
        for (const ListItemReward* row : daily->Rows()) {
            const bool claimed = row->receivedPanel->activeSelf(), locked = row->lockPanel->activeSelf();
            // A row may not show both panels. Without this check such a row would pass as Claimed,
            // since that case is tested first.
            EXPECT_FALSE(claimed && locked);
            days.push_back(claimed ? Day::Claimed : locked ? Day::Locked : Day::Today);
        }
        return days;
    }
};

struct CouponFixture : ScreensFixture {
    UIPopupCoupon* coupon = nullptr;

    void SetUp() override {
        ScreensFixture::SetUp();
        coupon = screens.coupon;
        // The popup is fully open before a test types, so later closing is not refused by a
        // running opening animation.
        coupon->Open();
        Steps();
    }
    void Enter(const std::string& code) {
        coupon->textField->SetText(code);
        coupon->OnAcceptButton();
    }
};
}  // namespace

// The board covers five days and starts over after the fifth. With 7 claimed, 7 modulo 5 is 2, so
// two days are claimed and the third is today's; with 5 the remainder is 0 and a new board begins.
TEST_F(DailyFixture, BoardMarksClaimedTodayAndLockedDays) {
    const struct {
        int claimedSoFar;
        std::vector<Day> board;
    } cases[] = {
        {0, {Day::Today, Day::Locked, Day::Locked, Day::Locked, Day::Locked}},
        {7, {Day::Claimed, Day::Claimed, Day::Today, Day::Locked, Day::Locked}},
        {4, {Day::Claimed, Day::Claimed, Day::Claimed, Day::Claimed, Day::Today}},
        {5, {Day::Today, Day::Locked, Day::Locked, Day::Locked, Day::Locked}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.claimedSoFar << " claimed so far");
        OpenWith(c.claimedSoFar);
        EXPECT_EQ(Board(), c.board);
        auto rows = daily->Rows();
        ASSERT_EQ(rows.size(), 5u);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->dayText->text, "Day " + std::to_string(i + 1));
            EXPECT_EQ(rows[i]->coinAmountText->text, std::to_string(daily->rewardCoinList[i]));
        }
        EXPECT_EQ(daily->claimButtonText->text, L("UI.DailyRewardPopup.Claim"));
        // The same popup serves all cases, so it is closed and stepped to the end before the next
        // count is set.
        daily->Close();
        EXPECT_TRUE(daily->Rows().empty());
        Steps();
    }
}

// Ties the popup's built-in amounts to the content file, so a change to one of them alone fails
// here. The popup is made without a world because only its default list is read.
TEST(DailyRewardBoard, CoinsMatchWhatTheShippedBackendGrants) {
    std::ifstream file(std::string(BRELVAK_CONTENT_DIR) + "/title/economy.json");
    ASSERT_TRUE(file);
    const auto economy = nlohmann::json::parse(file);
    UIPopupDailyReward popup;
    EXPECT_EQ(economy.at("dailyRewardCoins").get<std::vector<int>>(),
              std::vector<int>(popup.rewardCoinList.begin(), popup.rewardCoinList.end()));
}

TEST_F(DailyFixture, ClaimClosesAtOnceAndTheAcceptedAlertRefreshesTheBalances) {
    OpenWith(7);
    ASSERT_TRUE(daily->claimButton->Click());
    EXPECT_TRUE(LoadingShows());
    daily->claimButton->Click();  // one claim at a time
    EXPECT_EQ(backend.Count("fn:RequestDailyReward"), 1);
    EXPECT_EQ(backend.functionArgs["RequestDailyReward"]->at("dailyCount"), 7);  // the full count, not modulo 5

    // Stops as soon as the reply has taken the loading canvas down, so the next checks see the
    // state at that moment rather than after further steps.
    ASSERT_TRUE(world.RunUntil([&] { return !LoadingShows(); }, 1.0f));
    EXPECT_FALSE(daily->IsOpen());  // closing without waiting for the alert
    EXPECT_EQ(AlertTexts(),
              std::vector<std::string>{LocalizationService::Instance()->Format("UI.Message.thank_you_with_rewards", {"200"})});
    EXPECT_NE(AlertTexts()[0].find("200"), std::string::npos);
    // The new count is taken from the backend's answer.
    EXPECT_EQ(server->dailyCount, 8);
    Steps();
    EXPECT_TRUE(daily->Rows().empty());
    EXPECT_EQ(backend.Count("ReadInventory"), 0);  // balances change only after the alert
    EXPECT_EQ(topBarRefreshes, 0);

    // Set before the alert is accepted, so the read that follows can bring a new balance.
    backend.balances["CO"] = 1200;
    LastAlert()->OnAcceptButton();
    EXPECT_TRUE(LoadingShows());
    Steps();
    EXPECT_FALSE(LoadingShows());
    EXPECT_EQ(backend.Count("ReadInventory"), 1);
    EXPECT_EQ(server->coin, 1200);
    EXPECT_EQ(topBarRefreshes, 1);
    EXPECT_EQ(mainPageRefreshes, 1);
}

TEST_F(DailyFixture, AFailedClaimTellsThePlayerAndKeepsTheBoard) {
    backend.failures["fn:RequestDailyReward"] = {500, "server_error", "boom"};
    OpenWith(2);
    ASSERT_TRUE(daily->claimButton->Click());
    Steps();
    EXPECT_FALSE(LoadingShows());
    // The popup closes only on success, so the board is still there for the second try below.
    EXPECT_TRUE(daily->IsOpen());
    EXPECT_EQ(daily->Rows().size(), 5u);
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{L("UI.Message.daily_reward_failed")});
    EXPECT_NE(L("UI.Message.daily_reward_failed"), "UI.Message.daily_reward_failed");
    // the player may try again
    LastAlert()->OnAcceptButton();
    Steps();
    backend.failures.clear();
    ASSERT_TRUE(daily->claimButton->Click());
    EXPECT_EQ(backend.Count("fn:RequestDailyReward"), 2);
}

TEST_F(DailyFixture, AFailedRefreshAfterTheAlertOnlyTakesDownTheLoadingCanvas) {
    OpenWith(0);
    ASSERT_TRUE(daily->claimButton->Click());
    Steps();
    // Scripted after the claim has gone through, so only the later balance read fails.
    backend.failures["ReadInventory"] = {500, "server_error", "boom"};
    LastAlert()->OnAcceptButton();
    Steps();
    EXPECT_FALSE(LoadingShows());
    EXPECT_EQ(topBarRefreshes, 0);
    EXPECT_EQ(mainPageRefreshes, 0);
}

TEST_F(CouponFixture, CodesOfElevenCharactersOrFewerNeverReachTheBackend) {
    // Length is counted in characters. The Korean code would pass a limit of 12 if its 33 bytes
    // were counted, but its 11 characters are too few.
    const std::string refused[] = {"", "SHORT", "ABCDEFGHIJK", "가나다라마바사아자차카"};  // the last: 11 characters, 33 bytes
    for (const std::string& code : refused) {
        SCOPED_TRACE(code);
        Enter(code);
        // The alerts are not accepted between codes and pile up, so the newest is the one to read.
        EXPECT_EQ(AlertTexts().back(), L("UI.Message.coupon_failed"));
        EXPECT_FALSE(LoadingShows());
    }
    EXPECT_EQ(backend.Count("RedeemCouponCode"), 0);
    EXPECT_EQ(coupon->textField->text(), "가나다라마바사아자차카");
    EXPECT_TRUE(coupon->IsOpen());
}

TEST_F(CouponFixture, AnAcceptedCouponRefreshesThanksEmptiesTheFieldAndCloses) {
    Enter("Spring Gift12");  // 13 characters, sent as typed
    EXPECT_TRUE(LoadingShows());
    EXPECT_EQ(backend.lastCoupon, "Spring Gift12");
    Steps();
    EXPECT_FALSE(LoadingShows());
    EXPECT_EQ(backend.Count("ReadInventory"), 1);
    EXPECT_EQ(mainPageRefreshes, 1);
    EXPECT_EQ(topBarRefreshes, 1);
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{L("UI.Message.thank_you")});
    EXPECT_FALSE(coupon->IsOpen());
    // Lets the closing animation finish before the popup is opened again.
    Steps();
    coupon->Open();
    EXPECT_EQ(coupon->textField->text(), "");

    Enter("ABCDEFGHIJKL");  // exactly 12 characters are sent
    EXPECT_EQ(backend.lastCoupon, "ABCDEFGHIJKL");
}

TEST_F(CouponFixture, ARefusedCouponKeepsTheCodeAndThePopup) {
    backend.failures["RedeemCouponCode"] = {409, "coupon_already_redeemed", "used"};
    Enter("USEDCOUPON-2024");
    Enter("USEDCOUPON-2024");  // a second press while the first is pending is ignored
    // The reply is still pending here, so the count shows that the second press sent nothing.
    EXPECT_EQ(backend.Count("RedeemCouponCode"), 1);
    Steps();
    EXPECT_FALSE(LoadingShows());
    EXPECT_TRUE(coupon->IsOpen());
    EXPECT_EQ(coupon->textField->text(), "USEDCOUPON-2024");
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{L("UI.Message.coupon_failed")});
    EXPECT_EQ(backend.Count("ReadInventory"), 0);
}

TEST_F(CouponFixture, AFailedRefreshAfterAnAcceptedCouponKeepsThePopupOpen) {
    backend.failures["ReadInventory"] = {500, "server_error", "boom"};
    Enter("GOODCOUPON-2024");
    Steps();
    EXPECT_FALSE(LoadingShows());
    EXPECT_TRUE(coupon->IsOpen());
    // The coupon itself was accepted, so no refusal is shown, but the thanks and the closing
    // depend on the refresh as well.
    EXPECT_TRUE(AlertTexts().empty());
    EXPECT_EQ(topBarRefreshes, 0);
}

TEST_F(ScreensFixture, NewsOpensOnlyAWebAddressFromTheTitleConfiguration) {
    UIPopupNews* news = screens.news;
    news->Open();
    server->newsLink = "https://brelvak.example/news";
    news->OnLinkButton();
    EXPECT_EQ(Device::OpenedURLs(), std::vector<std::string>{"https://brelvak.example/news"});
    // None of these may be opened: an empty link, other schemes, and web addresses holding a space
    // or a line break. The upper-case scheme is not the reason for the last refusal, as the final
    // check accepts one.
    for (const char* link : {"", "file:///etc/passwd", "javascript:alert(1)", "intent://x", "https://a b", "HTTP://ok.example\n"}) {
        server->newsLink = link;
        news->OnLinkButton();
    }
    EXPECT_EQ(Device::OpenedURLs().size(), 1u);
    EXPECT_TRUE(UIPopupNews::IsWebAddress("HTTP://Brelvak.example/News?id=3"));
}
