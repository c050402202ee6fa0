/*
 * Drives the game server through its calls and checks what they do to a player's balances,
 * read-only data and ledger. Each test builds its own ServerHarness and signs in, so it begins
 * with a new account holding 1000 CO, 5 AD and 1 DR. To reach the next day a test advances the
 * harness clock and then signs in again, and only then reads the refilled balances. Balances are
 * compared after refused calls too, so a refusal that still charged or paid would show.
 */
#include <gtest/gtest.h>

#include "ServerHarness.h"

using namespace harness;

namespace {
constexpr int64_t kDay = 86400;

int64_t Coins(ServerHarness& s, const std::string& ticket) { return s.Balances(ticket)["CO"].get<int64_t>(); }

// Writes to the store directly, past the service and its rules, so a test can have an amount that
// no call would pay out.
void Give(ServerHarness& s, const std::string& ticket, const char* code, int64_t amount) {
    int64_t id = s.AccountIdOf(ticket);
    s.storage->Write([&](StoreTransaction& tx) {
        tx.AddToBalance(id, code, amount, "test_grant", s.clock.Now());
        return true;
    });
}
}  // namespace

TEST(Economy, DailyRewardPaysTheBoardOncePerUtcDay) {
    ServerHarness server;
    std::string ticket = server.SignIn("d");
    // The sixth day pays 100 like the first, while the claimed count runs on to 6: the board
    // starts over after five days, the count does not.
    const int64_t board[] = {100, 150, 200, 300, 500, 100};
    for (int day = 0; day < 6; ++day) {
        int64_t before = Coins(server, ticket);
        EXPECT_EQ(server.Balances(ticket)["DR"], 1) << "day " << day;
        Answer a = server.Fn(ticket, "RequestDailyReward", {{"dailyCount", day}});
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(a.data()["functionResult"]["daily_count"], day + 1);
        EXPECT_EQ(a.data()["functionResult"]["reward_coin"], board[day]);
        EXPECT_EQ(Coins(server, ticket), before + board[day]);
        // Sends the count that is current after the first claim, so the 409 comes from the spent
        // DR and not from a stale count.
        EXPECT_EQ(server.Fn(ticket, "RequestDailyReward", {{"dailyCount", day + 1}}).status, 409) << "second claim, day " << day;
        EXPECT_EQ(server.Balances(ticket)["DR"], 0);
        server.clock.Advance(kDay);
        ticket = server.SignIn("d");  // sessions last a day
    }
    EXPECT_EQ(server.ReadOnly(ticket)["daily_reward_count"], "6");
}

TEST(Economy, AdvertisementTicketsAreToppedUpEachDayWithoutPilingUp) {
    ServerHarness server;
    std::string ticket = server.SignIn("d");
    json buy = {{"itemId", "free_coin_bundle"}, {"price", 1}, {"currency", "AD"}};
    for (int i = 0; i < 5; ++i) ASSERT_EQ(server.Call("BuyItem", buy, ticket).status, 200) << i;
    EXPECT_EQ(server.Balances(ticket)["AD"], 0);
    EXPECT_EQ(server.Call("BuyItem", buy, ticket).status, 409);
    // The sixth purchase was refused and must not have paid: 1000 + 5 * 200 = 2000.
    EXPECT_EQ(Coins(server, ticket), 1000 + 5 * 200);
    server.clock.Advance(kDay);
    ticket = server.SignIn("d");
    EXPECT_EQ(server.Balances(ticket)["AD"], 5);
    server.clock.Advance(kDay);
    ticket = server.SignIn("d");
    EXPECT_EQ(server.Balances(ticket)["AD"], 5);  // unused tickets do not pile up
}

TEST(Economy, BuyItemChargesTheListedPriceOnly) {
    ServerHarness server;
    std::string ticket = server.SignIn("d");
    struct Case {
        json body;
        int status;
    } cases[] = {
        {{{"itemId", "free_coin_bundle"}, {"price", 0}, {"currency", "AD"}}, 400},
        {{{"itemId", "free_coin_bundle"}, {"price", 1}, {"currency", "CO"}}, 400},
        {{{"itemId", "no_such_item"}, {"price", 1}, {"currency", "AD"}}, 400},
        {{{"itemId", "free_coin_bundle"}, {"price", -1}, {"currency", "AD"}}, 400},
        {{{"itemId", "free_coin_bundle"}, {"price", 1}, {"currency", "AD"}}, 200},
    };
    // The first four bodies each get one thing wrong: price, currency, item, or a negative price.
    // Only the last matches the listing.
    for (const Case& c : cases) EXPECT_EQ(server.Call("BuyItem", c.body, ticket).status, c.status) << c.body;
    // One purchase went through: 1000 + 200 CO and 5 - 1 AD. Comparing the whole object also
    // catches a change to DR.
    EXPECT_EQ(server.Balances(ticket), (json{{"CO", 1200}, {"AD", 4}, {"DR", 1}}));
    auto ledger = server.Ledger(ticket);
    // Guards the index below: with fewer than two entries size() - 2 would wrap around, being
    // unsigned.
    ASSERT_GE(ledger.size(), 2u);
    // Counted from the end, because earlier entries may exist. The charge is written before the
    // goods it pays for.
    EXPECT_EQ(ledger[ledger.size() - 2].reason, "buy_item:free_coin_bundle");
    EXPECT_EQ(ledger[ledger.size() - 2].delta, -1);
    EXPECT_EQ(ledger.back().delta, 200);
}

TEST(Economy, CouponsPayOncePerPlayerAndMatchExactly) {
    ServerHarness server;
    std::string a = server.SignIn("a"), b = server.SignIn("b");
    EXPECT_EQ(server.Call("RedeemCouponCode", {{"couponCode", "brelvak-welcome"}}, a).status, 400);
    EXPECT_EQ(server.Call("RedeemCouponCode", {{"couponCode", "BRELVAK-WELCOME "}}, a).status, 400);
    EXPECT_EQ(server.Call("RedeemCouponCode", {{"couponCode", "BRELVAK-WELCOME"}}, a).status, 200);
    EXPECT_EQ(server.Call("RedeemCouponCode", {{"couponCode", "BRELVAK-WELCOME"}}, a).status, 409);
    EXPECT_EQ(server.Call("RedeemCouponCode", {{"couponCode", "BRELVAK-WELCOME"}}, b).status, 200);
    // Four attempts by this player, one payment: 1000 + 1000. The refused spellings did not use up
    // the coupon either.
    EXPECT_EQ(Coins(server, a), 2000);
    EXPECT_EQ(Coins(server, b), 2000);
}

TEST(Economy, UpgradeUnitSpendsExactlyTheNextTiersPriceOrSaysWhy) {
    ServerHarness server;
    std::string ticket = server.SignIn("d");
    // A refused upgrade is still a 200 answer; the outcome is in result and reason, so the status
    // check holds for refusals too.
    auto upgrade = [&](const std::string& unit, bool isFree = false) {
        Answer a = server.Fn(ticket, "upgradeUnit", {{"targetUnit", unit}, {"isFree", isFree}});
        EXPECT_EQ(a.status, 200) << a.body;
        return a.data()["functionResult"];
    };
    // CharacterOrcPeon is owned from the start at tier 1: its first upgrade costs the price of tier 2
    json r = upgrade("CharacterOrcPeon");
    EXPECT_EQ(r, (json{{"result", true}, {"reason", "UI.Message.unit_upgraded"}}));
    EXPECT_EQ(Coins(server, ticket), 1000 - 150);
    EXPECT_EQ(server.ReadOnly(ticket)["tier_CharacterOrcPeon"], "2");
    // CharacterHumanKnight is not owned: buying it costs the price of its starting tier (2)
    r = upgrade("CharacterHumanKnight");
    EXPECT_EQ(r["reason"], "UI.Message.unit_purchased");
    EXPECT_EQ(Coins(server, ticket), 1000 - 150 - 150);
    EXPECT_EQ(server.ReadOnly(ticket)["tier_CharacterHumanKnight"], "2");

    EXPECT_EQ(upgrade("CharacterNobody"), (json{{"result", false}, {"reason", "UI.Message.unknown_unit"}}));
    EXPECT_EQ(upgrade("CharacterOrcPeon", true)["reason"], "UI.Message.free_upgrade_unavailable");
    // the epic dragon starts at tier 8 (1000 coins): 700 are not enough, and nothing changes
    EXPECT_EQ(upgrade("CharacterEpicDragon"), (json{{"result", false}, {"reason", "UI.Message.not_enough_coin"}}));
    // 1000 - 150 - 150. This also covers the unknown unit and the free upgrade refused just
    // before.
    EXPECT_EQ(Coins(server, ticket), 700);
    EXPECT_FALSE(server.ReadOnly(ticket).contains("tier_CharacterEpicDragon"));

    // up to level 12 (tier 12 for a unit that starts at 1), then the maximum level
    Give(server, ticket, "CO", 1'000'000);
    int64_t before = Coins(server, ticket);
    int64_t spent = 0;
    // The unit is at tier 2 here, so this buys ten upgrades, tiers 3 to 12. The sum is taken from
    // the server's own price table and follows it when prices change.
    for (int tier = 3; tier <= 12; ++tier) {
        ASSERT_EQ(upgrade("CharacterOrcPeon")["result"], true) << tier;
        spent += *server.title.PriceOfTier(tier);
    }
    EXPECT_EQ(Coins(server, ticket), before - spent);
    EXPECT_EQ(upgrade("CharacterOrcPeon"), (json{{"result", false}, {"reason", "UI.Message.max_level"}}));
    EXPECT_EQ(server.ReadOnly(ticket)["tier_CharacterOrcPeon"], "12");
    EXPECT_EQ(Coins(server, ticket), before - spent);
}
