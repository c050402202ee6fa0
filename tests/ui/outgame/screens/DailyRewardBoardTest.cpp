// The daily reward popup shows the board the backend pays (its title data), not amounts of its own.
#include "ScreensFixture.h"
#include "ui/outgame/screens/ListItemReward.h"
#include "ui/outgame/screens/UIPopupDailyReward.h"

using namespace screens_test;

TEST_F(ScreensFixture, TheDailyRewardBoardShowsTheAmountsOfTheTitleData) {
    server->dailyRewardCoins = {10, 20, 30, 40, 55};  // as the title data's "daily_reward_coins" said
    screens.dailyReward->Open();
    Steps();
    std::vector<std::string> shown;
    for (const ListItemReward* row : screens.dailyReward->Rows()) shown.push_back(row->coinAmountText->text);
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "20", "30", "40", "55"}));
}
