#include <gtest/gtest.h>

#include "BattleRecords.h"
#include "ServerHarness.h"
#include "server/EloRating.h"
#include "server/SeasonCalendar.h"

using namespace harness;

// A match opened before the weekly reset and completed after it is rated against the opponent's
// rating of the season it completes in, not against last season's.
TEST(SeasonBoundary, AMatchSpanningTheResetIsRatedAgainstThisSeasonsRating) {
    ServerHarness server;
    const std::string opponent = server.SignIn("strong");
    server.StoreOpponentLog(opponent, kWeakLog, 2028);
    std::string player = server.SignIn("player");
    Answer start = server.Fn(player, "gameStart", {{"shouldReturnJson", true}});
    ASSERT_EQ(start.status, 200);
    const json& r = start.data()["functionResult"];
    ASSERT_EQ(r["opponent_elo"], 2028);
    BattleRecord won = records::Fought(records::Record(r, BattleType::MULTIPLAYER, {records::Unit("CharacterHumanFootMan", 5, 8)}),
                                       records::OpponentOf(r));
    ASSERT_EQ(won.result, "WIN");

    server.clock.Set(SeasonCalendar::SeasonStart(SeasonCalendar::SeasonOf(server.clock.Now()) + 1) + 60);
    player = server.SignIn("player");
    server.Fn(player, "rankOfPlayer");  // the reset happens with the first call of the new season
    int opponentNow = 0, playerNow = 0;
    const int64_t opponentId = server.AccountIdOf(server.SignIn("strong")), playerId = server.AccountIdOf(player);
    server.storage->Read([&](StoreTransaction& tx) {
        opponentNow = tx.GetRating(opponentId).value_or(RatingRecord{}).elo;
        playerNow = tx.GetRating(playerId).value_or(RatingRecord{playerId, 1500}).elo;
    });
    ASSERT_LT(opponentNow, 2028);  // the reset moved the opponent towards the start

    Answer done = server.Fn(player, "gameComplete", records::HonestReport(won, 2028));
    ASSERT_EQ(done.status, 200) << done.body;
    const auto& e = server.title.economy;
    EXPECT_EQ(done.data()["functionResult"]["current_elo"], EloRating::Updated(playerNow, opponentNow, true, e.eloKFactor, e.eloFloor));
}
