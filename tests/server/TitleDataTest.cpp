#include <gtest/gtest.h>

#include "ServerHarness.h"

using namespace harness;

// The title data carries the daily reward board the server pays, so that clients show it.
TEST(TitleData, CarriesTheDailyRewardBoardThatIsPaid) {
    ServerHarness server;
    const std::string ticket = server.SignIn("reader");
    Answer a = server.Call("ReadTitleData", json::object(), ticket);
    ASSERT_EQ(a.status, 200) << a.body;
    const std::string board = a.data()["titleData"]["daily_reward_coins"];
    EXPECT_EQ(json::parse(board).get<std::vector<int64_t>>(), server.title.economy.dailyRewardCoins);
}
