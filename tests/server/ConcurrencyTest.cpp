/*
 * Sends many calls at once to one server and checks that limited things, such as an account, a
 * balance, a reward, a coupon or a season change, are handed out no more often than allowed.
 * Together releases the threads at the same moment and gathers their HTTP statuses; a test then
 * counts winners and losers and reads the balances and ratings left behind. Which thread wins is
 * left to chance, so the checks rest on totals. Each test has its own server, so no state passes
 * between them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "BattleRecords.h"
#include "ServerHarness.h"
#include "server/SeasonCalendar.h"

using namespace harness;

namespace {

// Runs `calls` copies of `call` on their own threads (each with its own connection), released
// together; returns the statuses.
std::vector<int> Together(int calls, const std::function<int(int)>& call) {
    // Sized before the threads start, so each one writes its own element and needs no lock.
    std::vector<int> statuses(size_t(calls), 0);
    std::latch start(calls);
    std::vector<std::thread> threads;
    for (int i = 0; i < calls; ++i)
        threads.emplace_back([&, i] {
            // No thread goes on until all have arrived; otherwise the early ones could finish
            // before the last one was even created, and nothing would race.
            start.arrive_and_wait();
            statuses[size_t(i)] = call(i);
        });
    // The threads use the locals of this function and of the caller by reference, so all must have
    // ended before it returns.
    for (auto& t : threads) t.join();
    return statuses;
}

int Count(const std::vector<int>& statuses, int status) { return int(std::count(statuses.begin(), statuses.end(), status)); }

// Every balance equals the sum of its ledger entries, and no entry left a balance below zero.
void ExpectLedgerMatchesBalances(ServerHarness& server, const std::string& ticket) {
    // The sums start at zero because the starting balances are ledger entries themselves. The
    // entries are read in the order they were written, so each balanceAfter must equal the running
    // sum so far, and two writers working from the same old balance would show up here.
    std::map<std::string, int64_t> sums;
    for (const LedgerEntry& e : server.Ledger(ticket)) {
        sums[e.currency] += e.delta;
        EXPECT_GE(e.balanceAfter, 0);
        EXPECT_EQ(e.balanceAfter, sums[e.currency]) << e.currency << " " << e.reason;
    }
    json balances = server.Balances(ticket);
    for (const auto& [code, sum] : sums) EXPECT_EQ(balances[code].get<int64_t>(), sum) << code;
}

}  // namespace

TEST(Concurrency, RacingFirstSignInsGetOneAccount) {
    ServerHarness server;
    std::vector<std::string> players(32);
    // Counted by several threads at once, hence atomic; the player ids need no such care, as each
    // goes into its own slot.
    std::atomic<int> created{0};
    auto statuses = Together(32, [&](int i) {
        Answer a = server.Call("SignInWithDeviceId", {{"deviceId", "shared-device"}, {"createAccount", true}});
        if (a.status == 200) {
            players[size_t(i)] = a.data()["playerId"];
            if (a.data()["newlyCreated"].get<bool>()) ++created;
        }
        return a.status;
    });
    for (int s : statuses) EXPECT_EQ(s, 200);
    EXPECT_EQ(Count(statuses, 200), 32);
    EXPECT_EQ(created.load(), 1);
    for (const std::string& p : players) EXPECT_EQ(p, players[0]);
    std::string ticket = server.SignIn("shared-device");
    EXPECT_EQ(server.Ledger(ticket).size(), 3u);  // the starting balances, once
    EXPECT_EQ(server.Balances(ticket), (json{{"CO", 1000}, {"AD", 5}, {"DR", 1}}));
}

TEST(Concurrency, ConcurrentSpendingNeverOverspendsAndPaysEverySuccessExactly) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    // five advertisement tickets, forty buyers
    auto bought = Together(40, [&](int) {
        // Each purchase takes one of the five tickets and pays 200 coins, so five succeed and the
        // other 35 get 409.
        return server.Call("BuyItem", {{"itemId", "free_coin_bundle"}, {"price", 1}, {"currency", "AD"}}, t).status;
    });
    EXPECT_EQ(Count(bought, 200), 5);
    EXPECT_EQ(Count(bought, 409), 35);
    EXPECT_EQ(server.Balances(t)["CO"], 1000 + 5 * 200);

    // 2000 coins buy the tiers 2 (150), 3 (220), 4 (300), 5 (400), 6 (550): 1620; tier 7 (750) is too dear
    std::atomic<int> upgraded{0}, refused{0};
    auto upgrades = Together(16, [&](int) {
        Answer a = server.Fn(t, "upgradeUnit", {{"targetUnit", "CharacterOrcPeon"}, {"isFree", false}});
        // An upgrade the player cannot afford is answered with 200 and a false result, not with
        // 409, so success is told from the body and not from the status.
        if (a.status == 200) (a.data()["functionResult"]["result"] == true ? upgraded : refused)++;
        return a.status;
    });
    EXPECT_EQ(Count(upgrades, 200), 16);
    EXPECT_EQ(upgraded.load(), 5);
    EXPECT_EQ(refused.load(), 11);
    // 380 coins are left, too few for the 750 of tier 7, so the other eleven calls must have been
    // refused.
    EXPECT_EQ(server.Balances(t)["CO"], 2000 - 1620);
    EXPECT_EQ(server.ReadOnly(t)["tier_CharacterOrcPeon"], "6");
    ExpectLedgerMatchesBalances(server, t);
}

TEST(Concurrency, OneTimeRewardsArePaidOnce) {
    ServerHarness server;
    std::string t = server.SignIn("d");
    auto daily = Together(16, [&](int) { return server.Fn(t, "RequestDailyReward", {{"dailyCount", 0}}).status; });
    EXPECT_EQ(Count(daily, 200), 1);
    EXPECT_EQ(Count(daily, 409), 15);
    auto coupon = Together(16, [&](int) { return server.Call("RedeemCouponCode", {{"couponCode", "BRELVAK-WELCOME"}}, t).status; });
    EXPECT_EQ(Count(coupon, 200), 1);
    EXPECT_EQ(Count(coupon, 409), 15);

    // one multiplayer win, against the weak army another account left at 1500, reported 16 times at once
    server.StoreOpponentLog(server.SignIn("sparring"), kWeakLog);
    Answer start = server.Fn(t, "gameStart", {{"shouldReturnJson", true}});
    ASSERT_EQ(start.status, 200);
    const json& r = start.data()["functionResult"];
    // The battle is fought once, before the race, and all sixteen threads send this same record;
    // fifteen of them must find the match already finished.
    BattleRecord won = records::Fought(records::Record(r, BattleType::MULTIPLAYER, {records::Unit("CharacterHumanFootMan", 4, 8)}),
                                       records::OpponentOf(r));
    ASSERT_EQ(won.result, "WIN");
    json report = records::HonestReport(won);
    auto complete = Together(16, [&](int) { return server.Fn(t, "gameComplete", report).status; });
    EXPECT_EQ(Count(complete, 200), 1);
    EXPECT_EQ(Count(complete, 409), 15);
    EXPECT_EQ(server.Balances(t)["CO"], 1000 + 100 + 1000 + 100);  // daily day 1, coupon, one multiplayer win
    // Both sides stand at 1500, so a win is worth half of the factor 32: 16 points, once. A second
    // payment would raise the rating further.
    EXPECT_EQ(server.Fn(t, "rankOfPlayer").data()["functionResult"]["elo"], 1516);
    ExpectLedgerMatchesBalances(server, t);
}

TEST(Concurrency, ACappedCouponIsNeverRedeemedPastItsCap) {
    ServerHarness server;
    ASSERT_TRUE(server.storage
                    ->Write([](StoreTransaction& tx) {
                        StoredCoupon coupon;
                        coupon.code = "LAUNCH-THREE";
                        coupon.grants = {{"CO", 50}};
                        coupon.cap = 3;
                        return tx.InsertStoredCoupon(coupon);
                    })
                    .ok);
    std::vector<std::string> players;
    for (int i = 0; i < 12; ++i) players.push_back(server.SignIn("player-" + std::to_string(i)));
    // Twelve different accounts take part, so a limit of one use per account cannot hide a failure
    // of the coupon's own cap.
    auto redeemed = Together(12, [&](int i) {
        return server.Call("RedeemCouponCode", {{"couponCode", "LAUNCH-THREE"}}, players[size_t(i)]).status;
    });
    EXPECT_EQ(Count(redeemed, 200), 3);
    EXPECT_EQ(Count(redeemed, 409), 9);
    int64_t paid = 0;
    // Each account began with 1000 coins, so the surplus is what the coupon paid: 150 in all,
    // matching the three successes.
    for (const std::string& t : players) paid += server.Balances(t)["CO"].get<int64_t>() - 1000;
    EXPECT_EQ(paid, 3 * 50);
}

// Every call of the new season may find the old one still open; the ratings are carried over and
// the results kept once, not once per call.
TEST(Concurrency, CallsRacingIntoANewSeasonRollItOnce) {
    ServerHarness server;
    std::vector<int64_t> ids;
    for (int i = 0; i < 32; ++i) {
        std::string t = server.SignIn("player-" + std::to_string(i));
        ids.push_back(server.AccountIdOf(t));
        ASSERT_EQ(server.Fn(t, "rankOfPlayer").status, 200);  // the store knows this season
    }
    // Ratings are written straight into the store, as 1700 differs from the starting 1500 and so
    // makes a carry-over visible.
    server.storage->Write([&](StoreTransaction& tx) {
        for (int64_t id : ids) tx.PutRating({id, 1700, tx.NextSequence("rating_seq"), 3, false});
        return true;
    });
    const int64_t season = SeasonCalendar::SeasonOf(server.clock.Now());
    // One minute into the next season. The clock moves before the racing calls start, so each of
    // them already sees the new season.
    server.clock.Set(SeasonCalendar::SeasonStart(season + 1) + 60);
    std::vector<std::string> players;
    for (int i = 0; i < 32; ++i) players.push_back(server.SignIn("player-" + std::to_string(i)));
    auto ranked = Together(32, [&](int i) { return server.Fn(players[size_t(i)], "rankOfPlayer").status; });
    EXPECT_EQ(Count(ranked, 200), 32);
    server.storage->Read([&](StoreTransaction& tx) {
        for (int64_t id : ids) {
            // Half of the 200 points above 1500 is kept: 1600. A second roll would halve the rest
            // again and give 1550.
            EXPECT_EQ(tx.GetRating(id).value_or(RatingRecord{}).elo, 1500 + 200 * 50 / 100) << id;  // carried once, at 50 %
            auto result = tx.GetSeasonResult(id, season);
            ASSERT_TRUE(result) << id;
            // The kept result is the rating before the carry-over; a second roll that wrote it
            // again would leave 1600 here.
            EXPECT_EQ(result->elo, 1700);
        }
        EXPECT_EQ(tx.MetaInt("last_finished_season"), season);
    });
}
