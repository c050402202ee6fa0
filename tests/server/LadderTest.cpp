/*
 * Tests the ladder over HTTP: how an elo maps to a tier, in which order players are listed, and
 * what a new season does to ratings and rewards. Ratings come about in two ways, through battles
 * fought and reported or by writing rating records straight into the store, which gives exact
 * ties. Players with equal elo rank by reachedSeq, the lower number first, so the order in which a
 * test writes its ratings is part of its setup. The list from a position, the rows around a player
 * and a single player's place must all agree with that one order.
 */
#include <gtest/gtest.h>

#include "BattleRecords.h"
#include "ServerHarness.h"
#include "server/EloRating.h"
#include "server/SeasonCalendar.h"

using namespace harness;

namespace {

// A multiplayer battle won against the weak army (kWeakLog) a third account leaves at 1500.
void WinMultiplayer(ServerHarness& s, const std::string& ticket) {
    // The assertions here end this helper and not the test that calls it. The battle must come out
    // as a win before it is reported, so a changed simulation shows up here and not as a wrong
    // rating later.
    Answer start = s.Fn(ticket, "gameStart", {{"shouldReturnJson", true}});
    ASSERT_EQ(start.status, 200);
    const json& r = start.data()["functionResult"];
    BattleRecord won = records::Fought(records::Record(r, BattleType::MULTIPLAYER, {records::Unit("CharacterHumanFootMan", 5, 8)}),
                                       records::OpponentOf(r));
    ASSERT_EQ(won.result, "WIN");
    Answer a = s.Fn(ticket, "gameComplete", records::HonestReport(won, 1500));
    ASSERT_EQ(a.status, 200) << a.body;
}

// The start position counts from 0, while the position inside a row counts from 1: a start of 2
// returns first the row whose position is 3.
json Board(ServerHarness& s, const std::string& ticket, int start, int count) {
    Answer a = s.Call("ReadLeaderboard", {{"statisticName", "mmr_elo"}, {"startPosition", start}, {"maxResultsCount", count}}, ticket);
    EXPECT_EQ(a.status, 200) << a.body;
    return a.data()["leaderboard"];
}

json Around(ServerHarness& s, const std::string& ticket, int count) {
    Answer a = s.Call("ReadLeaderboardAroundPlayer", {{"statisticName", "mmr_elo"}, {"maxResultsCount", count}}, ticket);
    EXPECT_EQ(a.status, 200) << a.body;
    return a.data()["leaderboard"];
}

}  // namespace

TEST(Ladder, TierFollowsTheEloTable) {
    struct Case {
        int elo, tier;
    } cases[] = {{0, 14},   {1424, 14}, {1425, 13}, {1474, 13}, {1475, 12}, {1524, 12}, {1525, 11}, {1550, 10},
                 {1575, 9}, {1599, 9},  {1600, 8},  {1650, 7},  {1700, 6},  {1750, 5},  {1899, 5},  {1900, 4},
                 {2050, 3}, {2200, 2},  {2499, 2},  {2500, 1},  {2749, 1},  {2750, 0},  {9000, 0}};
    for (const Case& c : cases) EXPECT_EQ(EloRating::TierOfElo(c.elo), c.tier) << c.elo;
}

TEST(Ladder, OneOrderForTheTopAndAroundThePlayer) {
    ServerHarness server;
    std::vector<std::string> tickets;
    for (int i = 0; i < 6; ++i) {
        tickets.push_back(server.SignIn("p" + std::to_string(i)));
        ASSERT_EQ(server.Call("SetDisplayName", {{"displayName", "P" + std::to_string(i) + "#1000"}}, tickets.back()).status, 200);
    }
    // p3 and p5 reach 1600, p3 first; p0 drops to 1400
    auto setRating = [&](int player, int elo) {
        int64_t id = server.AccountIdOf(tickets[player]);
        server.storage->Write([&](StoreTransaction& tx) {
            RatingRecord r = *tx.GetRating(id);
            r.elo = elo;
            // Takes the next number of the sequence as the moment this elo was reached, which
            // settles ties. Player 3 is written before player 5, so 3 comes first at 1600; the
            // other way round the expected list would change.
            r.reachedSeq = tx.NextSequence("rating_seq");
            tx.PutRating(r);
            return true;
        });
    };
    setRating(3, 1600);
    setRating(5, 1600);
    setRating(0, 1400);
    json top = Board(server, tickets[0], 0, 10);
    std::vector<std::string> names;
    for (const json& row : top) names.push_back(row["displayName"]);
    // The whole order is P3 and P5 at 1600, P1, P2 and P4 at 1500, then P0 at 1400. The checks
    // below compare their windows with these rows.
    ASSERT_EQ(top.size(), 6u);
    EXPECT_EQ(top[0]["displayName"], "P3#1000");
    EXPECT_EQ(top[0]["position"], 1);
    EXPECT_EQ(top[1]["displayName"], "P5#1000");
    EXPECT_EQ(top[0]["statValue"], top[1]["statValue"]);
    EXPECT_EQ(top[5]["displayName"], "P0#1000");
    // the 1500 players keep the order in which they reached 1500: account creation
    EXPECT_EQ((std::vector<std::string>(names.begin() + 2, names.begin() + 5)),
              (std::vector<std::string>{"P1#1000", "P2#1000", "P4#1000"}));

    // a window from a position, and the rows around each player, agree with the top list
    EXPECT_EQ(Board(server, tickets[0], 2, 2), json::array({top[2], top[3]}));
    EXPECT_EQ(Board(server, tickets[0], 1, 3), json::array({top[1], top[2], top[3]}));  // from one elo into the next
    // A window reaching past the last row is cut short, and one starting right after it is empty
    // rather than an error.
    EXPECT_EQ(Board(server, tickets[0], 5, 3), json::array({top[5]}));
    EXPECT_EQ(Board(server, tickets[0], 6, 3), json::array());
    // A window of one row is the player's own. Its position, less one, must lead to the identical
    // row in the full list, also for players tied with others.
    for (int i = 0; i < 6; ++i) {
        json own = Around(server, tickets[i], 1);
        ASSERT_EQ(own.size(), 1u);
        int position = own[0]["position"];
        EXPECT_EQ(own[0], top[position - 1]) << i;
    }
    EXPECT_EQ(Around(server, tickets[2], 3), json::array({top[2], top[3], top[4]}));  // P2 is 4th
    // The first player has nobody above, so the window moves down instead of shrinking and still
    // holds three rows.
    EXPECT_EQ(Around(server, tickets[3], 3), json::array({top[0], top[1], top[2]}));  // the top clips the window
    // An unknown statistic answers 404; a count of 0 or a negative start is a bad request and
    // answers 400.
    EXPECT_EQ(server.Call("ReadLeaderboard", {{"statisticName", "coins"}, {"maxResultsCount", 10}}, tickets[0]).status, 404);
    EXPECT_EQ(server.Call("ReadLeaderboard", {{"statisticName", "mmr_elo"}, {"maxResultsCount", 0}}, tickets[0]).status, 400);
    EXPECT_EQ(server.Call("ReadLeaderboard", {{"statisticName", "mmr_elo"}, {"startPosition", -1}}, tickets[0]).status, 400);
}

TEST(Ladder, RankReadGivesTierRatingSeasonAndNextReset) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    json r = server.Fn(t, "rankOfPlayer").data()["functionResult"];
    EXPECT_EQ(r["elo"], 1500);
    EXPECT_EQ(r["rank"], 12);
    EXPECT_EQ(r["version"], SeasonCalendar::SeasonOf(kWednesdayNoon));
    // The clock stands at a Wednesday noon, and the season ends at the following Monday's
    // midnight, UTC.
    EXPECT_EQ(r["reset"], "2024-03-18T00:00:00Z");  // the Monday after
}

TEST(Ladder, ANewSeasonResetsRatingsAndPaysLastSeasonsRewardOnce) {
    ServerHarness server;
    std::string winner = server.SignIn("winner"), idle = server.SignIn("idle");
    // Gives the winner a weak army to meet, on which the three wins rely. The idle player signs in
    // during the same season but fights no battle.
    server.StoreOpponentLog(server.SignIn("sparring"), kWeakLog);
    for (int i = 0; i < 3; ++i) WinMultiplayer(server, winner);
    int finalElo = server.Fn(winner, "rankOfPlayer").data()["functionResult"]["elo"];
    ASSERT_GT(finalElo, 1500);
    json early = server.Fn(winner, "receiveWeeklyReward").data()["functionResult"];
    EXPECT_EQ(early["did_receive"], false);  // no season has ended yet

    // Sets the clock to one minute into the following season, past the border that the reset and
    // the reward depend on.
    server.clock.Set(SeasonCalendar::SeasonStart(SeasonCalendar::SeasonOf(kWednesdayNoon) + 1) + 60);
    winner = server.SignIn("winner");
    idle = server.SignIn("idle");
    json rank = server.Fn(winner, "rankOfPlayer").data()["functionResult"];
    EXPECT_EQ(rank["version"], SeasonCalendar::SeasonOf(kWednesdayNoon) + 1);
    // The division drops the remainder: a final elo of 1545 would give 1500 + 45 / 2 = 1522.
    EXPECT_EQ(rank["elo"], 1500 + (finalElo - 1500) / 2);  // half of the distance from the start is kept

    // Read after the battles and the change of season, so that the difference below is the weekly
    // reward and nothing else.
    int64_t coinsBefore = server.Balances(winner)["CO"];
    json paid = server.Fn(winner, "receiveWeeklyReward").data()["functionResult"];
    // The reward goes by the elo at the end of last season, not by the halved one. With 1545 the
    // tier is 11, whereas the 1522 kept for the new season would be tier 12.
    int tier = EloRating::TierOfElo(finalElo);
    EXPECT_EQ(paid, (json{{"did_receive", true},
                          {"received_coin", server.title.economy.weeklyRewardByTier[tier]},
                          {"previous_elo", finalElo},
                          {"previous_rank", tier}}));
    EXPECT_EQ(server.Balances(winner)["CO"], coinsBefore + server.title.economy.weeklyRewardByTier[tier]);
    json again = server.Fn(winner, "receiveWeeklyReward").data()["functionResult"];
    EXPECT_EQ(again["did_receive"], false);
    EXPECT_EQ(again["received_coin"], 0);
    EXPECT_EQ(server.Balances(winner)["CO"], coinsBefore + server.title.economy.weeklyRewardByTier[tier]);
    // a player who did not play last season receives nothing
    EXPECT_EQ(server.Fn(idle, "receiveWeeklyReward").data()["functionResult"]["did_receive"], false);
}

// Deep in a large ladder, pages and places agree with the order of the whole ladder, across runs
// of players tied at one elo.
TEST(Ladder, DeepPagesAndPlacesFollowTheWholeOrder) {
    ServerHarness server;
    constexpr int kPlayers = 1300;
    std::vector<int64_t> ids;
    ASSERT_TRUE(server.storage
                    ->Write([&](StoreTransaction& tx) {
                        ids.clear();
                        for (int i = 0; i < kPlayers; ++i) {
                            int64_t id = tx.CreateAccount("ladder-" + std::to_string(i), 0);
                            ids.push_back(id);
                            // Since 37 leaves 1 when divided by 9, the elo depends on i % 9:
                            // player 0 gets 1400, player 1 gets 1425, player 8 gets 1600 and
                            // player 9 gets 1400 again. That makes nine runs of 144 or 145 tied
                            // players, ordered within a run by their sequence numbers.
                            tx.PutRating({id, 1400 + (i * 37) % 9 * 25, tx.NextSequence("rating_seq"), 1, false});
                        }
                        return true;
                    })
                    .ok);
    std::vector<LeaderboardEntry> whole, page;
    // Asks for ten rows more than there are players, so that a duplicated row would show in the
    // size check below.
    server.storage->Read([&](StoreTransaction& tx) { whole = tx.Leaderboard(0, kPlayers + 10); });
    ASSERT_EQ(whole.size(), size_t(kPlayers));
    // The offsets lie around 1000, inside runs of ties and at the end. The page from 1150 crosses
    // a border: its first five rows are at 1425 and the last two at 1400.
    for (int64_t offset : {995, 999, 1000, 1001, 1047, 1150, 1295, 1299, 1300}) {
        server.storage->Read([&](StoreTransaction& tx) { page = tx.Leaderboard(offset, 7); });
        // A page holds what is left, at most 7 rows: 7 at offset 995, 5 at 1295, 1 at 1299 and
        // none at 1300.
        ASSERT_EQ(page.size(), size_t(std::clamp<int64_t>(kPlayers - offset, 0, 7))) << offset;
        for (size_t i = 0; i < page.size(); ++i) {
            EXPECT_EQ(page[i].accountId, whole[size_t(offset) + i].accountId) << offset << " " << i;
            EXPECT_EQ(page[i].position, offset + int64_t(i) + 1);
        }
    }
    // Looks up every 97th place, from 0 to 1261, by account. The place must count both the players
    // with a higher elo and those who reached the same elo earlier.
    for (size_t place = 0; place < whole.size(); place += 97) {
        std::optional<LeaderboardEntry> own;
        server.storage->Read([&](StoreTransaction& tx) { own = tx.LeaderboardEntryOf(whole[place].accountId); });
        ASSERT_TRUE(own);
        EXPECT_EQ(own->position, int64_t(place) + 1);
    }
}
