/*
 * Drives the leaderboard popup from a scripted table to its finished rows, and the weekly reward
 * popup from given values to its texts. The fixture sets the player's identity, Top fills the
 * backend's table, and OpenAndWait opens the popup and steps the world until the reply and the
 * animation are through. The script must be in place before opening, because the rows are built
 * from what the load returns. Row count, highlight, cup colour and badge then tell how the
 * player's place was worked out.
 */
#include "ScreensFixture.h"
#include "ui/outgame/screens/ListItemRank.h"
#include "ui/outgame/screens/UIPopupLeaderBoard.h"
#include "ui/outgame/screens/UIPopupWeeklyReward.h"

using namespace screens_test;

namespace {
struct LeaderBoardFixture : ScreensFixture {
    UIPopupLeaderBoard* board = nullptr;

    void SetUp() override {
        ScreensFixture::SetUp();
        board = screens.leaderBoard;
        server->nickName = "Me#0042";
        // 1510 lies in the band from 1475 to 1524, which SetTier maps to tier 12, so Elo and tier
        // agree.
        server->elo = 1510;
        server->tier = 12;
    }
    // Top rows "Player N#000N" with Elo 2800 - 100 * (N - 1); `mine` (1-based, 0 none) is the player.
    void Top(int count, int mine = 0) {
        backend.top.clear();
        for (int n = 1; n <= count; ++n) {
            // The modulo keeps the tail at four digits: player 10 becomes "Player 10#0000".
            std::string name = n == mine ? "Me#0042" : "Player " + std::to_string(n) + "#000" + std::to_string(n % 10);
            backend.top.push_back({n, name, 2800 - 100 * (n - 1)});
        }
    }
    void OpenAndWait() {
        board->Open();
        Steps();
    }
    std::vector<ListItemRank*> Rows() const { return board->Rows(); }
    // Compares the exact colour, so a row tinted in any other way does not count as the player's.
    static bool Highlighted(const ListItemRank* row) { return row->background->color == ListItemRank::kMineColor; }
};
}  // namespace

// Tiers count down as Elo rises, and each lower bound belongs to the better tier: 1424 gives 14
// while 1425 gives 13. The pairs sit on both sides of each bound, so a shift by one point shows
// up. Negative Elo stays in tier 14, and values from 2750 up stay in tier 0.
TEST(LeaderBoardTier, EloBoundsOfEveryTier) {
    const std::pair<int, int> cases[] = {{0, 14},    {1424, 14}, {1425, 13}, {1474, 13}, {1475, 12}, {1524, 12}, {1525, 11}, {1549, 11},
                                         {1550, 10}, {1574, 10}, {1575, 9},  {1599, 9},  {1600, 8},  {1649, 8},  {1650, 7},  {1699, 7},
                                         {1700, 6},  {1749, 6},  {1750, 5},  {1899, 5},  {1900, 4},  {2049, 4},  {2050, 3},  {2199, 3},
                                         {2200, 2},  {2499, 2},  {2500, 1},  {2749, 1},  {2750, 0},  {9000, 0},  {-5, 14}};
    for (const auto& [elo, tier] : cases) EXPECT_EQ(UIPopupLeaderBoard::SetTier(elo), tier) << "Elo " << elo;
}

TEST_F(LeaderBoardFixture, OpensAfterLoadingWithARowPerPlayer) {
    Top(7);
    board->Open();
    // No step has run yet, so the load is still pending: the loading canvas is up and the popup
    // opens only once the reply is in.
    EXPECT_TRUE(LoadingShows());
    EXPECT_FALSE(board->IsOpen());
    Steps();
    EXPECT_FALSE(LoadingShows());
    EXPECT_TRUE(board->IsOpen());
    EXPECT_TRUE(Log::Contains("LeaderBoardOpen"));
    EXPECT_FALSE(board->noRankingInfo->gameObject()->activeSelf());
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 7u);  // fewer than ten: no own row, although the player is not listed
    EXPECT_FALSE(board->isMyRankTop10);
    for (const ListItemRank* row : rows) EXPECT_FALSE(Highlighted(row));
    // position 1: a gold cup and no number; the badge of the tier of its Elo
    EXPECT_EQ(rows[0]->rankText->text, "");
    EXPECT_EQ(rows[0]->cupIcon->color, rows[0]->cupColorList[0]);
    EXPECT_EQ(rows[0]->badge->sprite, "Badge/Rank 0");
    EXPECT_EQ(rows[0]->eloText->text, "2,800");
    EXPECT_EQ(rows[0]->nameText->text, "Player 1#0001");  // the name with its tail
    EXPECT_EQ(rows[2]->cupIcon->color, rows[2]->cupColorList[2]);
    EXPECT_EQ(rows[3]->rankText->text, "4");
    // The fourth colour serves the places after the podium; place 12 in the next test uses the
    // same entry.
    EXPECT_EQ(rows[3]->cupIcon->color, rows[3]->cupColorList[3]);
    // The seventh row has 2800 - 100 * 6 = 2200 Elo, the lowest value of tier 2.
    EXPECT_EQ(rows[6]->badge->sprite, "Badge/Rank " + std::to_string(UIPopupLeaderBoard::SetTier(2200)));
}

TEST_F(LeaderBoardFixture, TenRowsWithoutThePlayerAddTheOwnRow) {
    Top(10);
    // The player's own place comes from this second result, since the top table does not list
    // them.
    backend.around = {{12, std::string("Me#0042"), 1510}};
    OpenAndWait();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 11u);
    ListItemRank* mine = rows[10];
    EXPECT_TRUE(Highlighted(mine));
    EXPECT_EQ(mine->rankText->text, "12");
    EXPECT_EQ(mine->cupIcon->color, mine->cupColorList[3]);
    EXPECT_EQ(mine->badge->sprite, "Badge/Rank 12");  // the player's own tier, not one from the table
    EXPECT_EQ(mine->eloText->text, "1,510");
    EXPECT_EQ(mine->nameText->text, "Me#0042");
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(Highlighted(rows[size_t(i)]));
}

TEST_F(LeaderBoardFixture, ThePlayerAmongTheTopIsHighlightedInPlace) {
    Top(10, 3);
    // Both results name the player here, yet only one row may appear for them, so the count stays
    // at ten.
    backend.around = {{3, std::string("Me#0042"), 2600}};
    OpenAndWait();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_TRUE(board->isMyRankTop10);
    EXPECT_TRUE(Highlighted(rows[2]));
    EXPECT_EQ(rows[2]->cupIcon->color, rows[2]->cupColorList[2]);
    EXPECT_EQ(rows[2]->rankText->text, "");
    EXPECT_FALSE(Highlighted(rows[1]));

    // a name that only differs in its tail is somebody else
    server->nickName = "Me#0043";
    board->Close();
    Steps();
    EXPECT_TRUE(Rows().empty());
    OpenAndWait();
    // The table still holds "Me#0042" in third place, but the player is now "Me#0043". Nobody in
    // the top ten matches, so an own row is added as the eleventh.
    ASSERT_EQ(Rows().size(), 11u);
    EXPECT_FALSE(Highlighted(Rows()[2]));
}

TEST_F(LeaderBoardFixture, CloseRemovesTheRowsAndReopeningBuildsThemAnew) {
    Top(5);
    OpenAndWait();
    ASSERT_EQ(Rows().size(), 5u);
    board->Close();
    // The rows go within Close itself, before any step; the popup counts as closed only after the
    // animation has had its steps.
    EXPECT_TRUE(Rows().empty());
    Steps();
    EXPECT_FALSE(board->IsOpen());
    OpenAndWait();
    EXPECT_EQ(Rows().size(), 5u);
    // a close during the opening animation is refused and keeps the rows
    board->Close();
    Steps();
    board->Open();
    // Stops in the middle of the opening animation, which Steps would run past; the rows already
    // exist at that point.
    ASSERT_TRUE(world.RunUntil([&] { return board->isOpening; }, 1.0f));
    board->Close();
    EXPECT_TRUE(board->IsOpen());
    EXPECT_EQ(Rows().size(), 5u);
}

TEST_F(LeaderBoardFixture, EmptyLeaderboardOpensWithTheNoRankingText) {
    // The fixture leaves the backend's table empty, so the load succeeds with no entries, which is
    // not treated as a failure.
    OpenAndWait();
    EXPECT_TRUE(board->IsOpen());
    EXPECT_TRUE(Log::Contains("No Ranking Data!"));
    EXPECT_TRUE(board->noRankingInfo->gameObject()->activeSelf());
    EXPECT_TRUE(Rows().empty());
}

TEST_F(LeaderBoardFixture, AFailedLoadAlertsAndLeavesThePopupClosed) {
    // The failure stays scripted until it is cleared, so the retry below has to clear it before
    // opening again.
    backend.failures["ReadLeaderboard"] = {500, "server_error", "boom"};
    OpenAndWait();
    EXPECT_FALSE(board->IsOpen());
    EXPECT_FALSE(LoadingShows());
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{L("UI.Message.GetLeaderBoardDataFAil")});
    EXPECT_TRUE(Log::Contains("GetLeaderBoardDataFail"));
    // the player can try again
    LastAlert()->OnAcceptButton();
    backend.failures.clear();
    Top(2);
    OpenAndWait();
    EXPECT_TRUE(board->IsOpen());
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(LeaderBoardFixture, WeeklyRewardShowsTheTierAndCoinsAndRefreshesTheTopBarOnClose) {
    UIPopupWeeklyReward* weekly = screens.weeklyReward;
    weekly->Open();
    // 1620 lies in the band of tier 8, from 1600 to 1649. The texts are checked right after this
    // call, before the opening animation has run.
    weekly->SettingReward(1620, 8, 750);
    EXPECT_EQ(weekly->subTitleText->text, L("UI.WeeklyReward.SubTitle"));
    EXPECT_EQ(weekly->rankNameText->text, L("Rank 8"));
    EXPECT_NE(weekly->rankNameText->text, "Rank 8");  // every tier has a name in the tables
    EXPECT_EQ(weekly->badge->sprite, "Badge/Rank 8");
    EXPECT_EQ(weekly->receiveCoinText->text, LocalizationService::FormatText(L("UI.WeeklyReward.Reward"), {"750"}));
    EXPECT_NE(weekly->receiveCoinText->text.find("750"), std::string::npos);
    Steps();
    weekly->Close();
    // The refresh is asked for as soon as Close is called, not when the animation ends.
    EXPECT_EQ(topBarRefreshes, 1);
    Steps();
    EXPECT_FALSE(weekly->IsOpen());
}
