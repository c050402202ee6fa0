/*
 * Answers the named calls a signed-in player makes: Call checks the envelope, picks one handler by
 * name and wraps its result and log lines. The match calls go to MatchFunctions; rank, unit
 * upgrades and the two rewards are handled here. Each of these handlers does its reads and writes
 * inside one WriteTransaction callback and builds the answer only afterwards, from the small
 * struct the callback returned. Steps that bring the season or the tickets up to date run first in
 * the callback, because the reads after them depend on it. Amounts and tiers come from the store
 * and the title configuration, not from the request.
 */
#include "server/ServerFunctions.h"

#include <fmt/format.h>

#include "server/EloRating.h"
#include "server/MatchFunctions.h"
#include "server/PlayerUpkeep.h"
#include "server/RequestFields.h"
#include "server/SeasonCalendar.h"
#include "server/ServiceClock.h"
#include "server/Storage.h"
#include "server/TitleConfig.h"
#include "server/WriteTransaction.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// A unit bought or raised by one tier.
struct Upgrade {
    // Stays null until the upgrade has gone through; a refusal travels as the transaction's inner
    // error instead.
    const char* reason = nullptr;  // kReasonUpgraded or kReasonPurchased
    int newTier = 0;
    int64_t price = 0;
    int64_t coinsLeft = 0;
};

// The season and the player's rating in it (none before the first rated battle).
struct SeasonStanding {
    int64_t season = 0;
    // Empty is a normal state, answered with the economy's starting rating.
    std::optional<RatingRecord> rating;
};

// The last finished season's result and whether its reward was paid by this call.
struct WeeklyReward {
    // Empty when no season has finished yet or the player has no result in the last one.
    std::optional<SeasonResultRecord> result;
    // Also false when an earlier call already paid the result, so the answer can show a result
    // without a payment.
    bool paidNow = false;
    int64_t coins = 0;
};

// A daily reward paid: the rewards claimed before it and the coins it paid.
struct DailyReward {
    // Doubles as the zero-based position of the reward being paid.
    int64_t claimed = 0;
    int64_t coins = 0;
};

}  // namespace

Reply ServerFunctions::Call(const Caller& caller, const json& body) {
    RequestFields f(body, "CallServerFunction");
    auto name = f.Text("functionName", 1, 64);
    auto args = f.Object("functionParameter", true);
    auto event = f.Bool("generatePlayStreamEvent", false);
    if (auto e = FirstError(name, args, event)) return *e;
    MatchFunctions match(ctx_);
    // The reply starts out as the refusal, so a name that matches no branch below falls through to
    // a 404.
    FunctionReply reply = ServiceError::NotFound("function_not_found", "CallServerFunction: no function named " + *name);
    if (*name == "rankOfPlayer")
        reply = RankOfPlayer(caller, *args);
    else if (*name == "gameStart")
        reply = match.GameStart(caller, *args);
    else if (*name == "gameCommit")
        reply = match.GameCommit(caller, *args);
    else if (*name == "gameComplete")
        reply = match.GameComplete(caller, *args);
    else if (*name == "upgradeUnit")
        reply = UpgradeUnit(caller, *args);
    else if (*name == "RequestDailyReward")
        reply = RequestDailyReward(caller, *args);
    else if (*name == "receiveWeeklyReward")
        reply = ReceiveWeeklyReward(caller, *args);
    if (!reply) return reply.error();
    return ordered_json{{"functionResult", reply->result}, {"logs", reply->logs}};
}

FunctionReply ServerFunctions::RankOfPlayer(const Caller& caller, const json&) {
    auto standing = WriteTransaction(ctx_.storage, "rankOfPlayer", [&](StoreTransaction& tx) -> Result<SeasonStanding> {
        // Must come before the reads: otherwise the season and rating could be those of a season
        // that has already ended.
        PlayerUpkeep::RollSeasonIfDue(tx, ctx_);
        return SeasonStanding{tx.MetaInt("season").value_or(0), tx.GetRating(caller.accountId)};
    });
    if (!standing) return standing.error();
    const auto& [season, rating] = *standing;
    int elo = rating ? rating->elo : ctx_.title.economy.eloStart;
    FunctionOutcome out;
    out.result["rank"] = EloRating::TierOfElo(elo);
    out.result["elo"] = elo;
    // The end of the stored season is the start of the next one. With season 2826 this gives the
    // start of week 2827 since 1970-01-05, "2024-03-11T00:00:00Z".
    out.result["reset"] = SeasonCalendar::IsoUtc(SeasonCalendar::SeasonStart(season + 1));
    out.result["version"] = season;
    out.logs.push_back(fmt::format("season {}: rating {}, tier {}", season, elo, EloRating::TierOfElo(elo)));
    return out;
}

// Buys the unit at its starting tier, or raises an owned unit's tier by one, for exactly the
// price of the tier reached. Refusals answer result false with the reason; nothing changes.
FunctionReply ServerFunctions::UpgradeUnit(const Caller& caller, const json& args) {
    RequestFields f(args, "upgradeUnit");
    auto target = f.Text("targetUnit", 0, 128, "");
    auto isFree = f.Bool("isFree", false);
    if (auto e = FirstError(target, isFree)) return *e;
    FunctionOutcome out;
    // A refusal is a successful reply whose result is false, not a ServiceError, so the client
    // receives a reason it can show. The lambda fills the shared `out` and returns a copy of it.
    auto refuse = [&](const char* reason, const std::string& log) {
        out.result["result"] = false;
        out.result["reason"] = reason;
        out.logs.push_back(log);
        return out;
    };
    const TitleUnit* unit = ctx_.title.FindUnit(*target);
    if (!unit) return refuse(kReasonUnknownUnit, "upgradeUnit: unknown unit");
    if (*isFree) return refuse(kReasonNoFreeUpgrade, "upgradeUnit: free upgrades are not granted by this server");
    const std::string key = "tier_" + unit->characterId;
    // Refusals roll back with their reason (kReason...).
    auto upgrade = WriteTransaction(ctx_.storage, "upgradeUnit", [&](StoreTransaction& tx) -> Result<Upgrade, const char*> {
        auto stored = tx.ReadOnlyValue(caller.accountId, key);
        // A unit owned from the start may have no stored tier yet; it then counts as owned at its
        // starting tier.
        bool owned = stored || unit->ownedFromStart;
        int tier = stored ? std::stoi(*stored) : unit->startTier;
        // Only owned units can be at the maximum; a first purchase skips this check.
        if (owned && tier >= ctx_.title.MaxTierOf(*unit)) return kReasonMaxLevel;
        Upgrade done;
        // With a starting tier of 1, a unit not yet owned is bought at tier 1, one owned from the
        // start with nothing stored goes to 2, and a stored "4" goes to 5.
        done.newTier = owned ? tier + 1 : unit->startTier;
        done.price = ctx_.title.PriceOfTier(done.newTier).value_or(0);
        // The balance is read in the transaction that debits it, so the check and the payment see
        // the same coins. A balance equal to the price is enough.
        if (tx.Balance(caller.accountId, kCoin) < done.price) return kReasonNotEnoughCoin;
        std::string ledgerReason = fmt::format("upgrade_unit:{}:{}", unit->characterId, done.newTier);
        // The debit and the new tier are written in one transaction, so neither is kept without
        // the other.
        done.coinsLeft = tx.AddToBalance(caller.accountId, kCoin, -done.price, ledgerReason, ctx_.clock.Now());
        tx.SetReadOnlyValue(caller.accountId, key, std::to_string(done.newTier));
        done.reason = owned ? kReasonUpgraded : kReasonPurchased;
        return done;
    });
    // Two layers: the outer result fails when the storage does and becomes an error reply; the
    // inner one carries a refusal reason.
    if (!upgrade) return upgrade.error();
    if (!*upgrade) return refuse(upgrade->error(), "upgradeUnit: refused, " + std::string(upgrade->error()));
    const Upgrade& done = upgrade->value();
    out.result["result"] = true;
    out.result["reason"] = done.reason;
    out.logs.push_back(
        fmt::format("upgradeUnit: {} now at tier {} for {} coins; {} left", unit->characterId, done.newTier, done.price, done.coinsLeft));
    return out;
}

// Spends today's "DR" ticket for the reward of the next slot of the five-day board.
FunctionReply ServerFunctions::RequestDailyReward(const Caller& caller, const json& args) {
    // The client's own count decides nothing; it is only compared with the server's for the log
    // below.
    auto clientCount = RequestFields(args, "RequestDailyReward").Int("dailyCount", 0, INT32_MAX, 0);
    if (!clientCount) return clientCount.error();
    auto paid = WriteTransaction(ctx_.storage, "RequestDailyReward", [&](StoreTransaction& tx) -> Result<DailyReward> {
        // Tickets are topped up before the balance is checked, so that a ticket due today can be
        // spent by this very call.
        PlayerUpkeep::TopUpTickets(tx, ctx_, caller.accountId);
        const int64_t claimed = PlayerUpkeep::DailyRewardsClaimed(tx, caller.accountId);
        // Tested before the ticket, so a player who is done with all rewards hears that rather
        // than being told to wait for another day.
        if (!PlayerUpkeep::DailyRewardsRemain(ctx_, claimed))
            return ServiceError::Conflict("daily_rewards_finished", "RequestDailyReward: every daily reward has been claimed");
        if (tx.Balance(caller.accountId, kDailyTicket) < 1)
            return ServiceError::Conflict("daily_reward_not_due", "RequestDailyReward: today's reward has been claimed");
        const auto& board = ctx_.title.economy.dailyRewardCoins;
        // The board repeats: on five slots, 7 earlier claims give 7 % 5 = 2, the third slot.
        const int64_t coins = board[size_t(claimed % int64_t(board.size()))];
        int64_t now = ctx_.clock.Now();
        tx.AddToBalance(caller.accountId, kDailyTicket, -1, "daily_reward", now);
        // A slot worth nothing adds no coin entry, yet the ticket is still spent and the count
        // still moves on.
        if (coins > 0) tx.AddToBalance(caller.accountId, kCoin, coins, "daily_reward", now);
        tx.SetReadOnlyValue(caller.accountId, "daily_reward_count", std::to_string(claimed + 1));
        return DailyReward{claimed, coins};
    });
    if (!paid) return paid.error();
    const auto [claimed, coins] = *paid;
    FunctionOutcome out;
    out.result["daily_count"] = claimed + 1;
    out.result["reward_coin"] = coins;
    out.logs.push_back(fmt::format("RequestDailyReward: reward {} of the board paid {} coins", claimed + 1, coins));
    if (*clientCount != claimed) out.logs.push_back(fmt::format("RequestDailyReward: the client counted {} claims", *clientCount));
    return out;
}

// Pays the reward of the last finished season once, by the tier the player finished it in.
FunctionReply ServerFunctions::ReceiveWeeklyReward(const Caller& caller, const json&) {
    // The season is rolled first, so one that has just ended already counts as the last finished
    // season and can be paid by this call.
    auto weekly = WriteTransaction(ctx_.storage, "receiveWeeklyReward", [&](StoreTransaction& tx) -> Result<WeeklyReward> {
        WeeklyReward reward;
        PlayerUpkeep::RollSeasonIfDue(tx, ctx_);
        auto finished = tx.MetaInt("last_finished_season");
        if (!finished) return reward;
        reward.result = tx.GetSeasonResult(caller.accountId, *finished);
        // A result already paid is still returned, so that a repeated call can report the old
        // rating and tier without paying again.
        if (!reward.result || reward.result->paid) return reward;
        // The clamp keeps the index between 0 and kLowestTier whatever tier was stored.
        reward.coins = ctx_.title.economy.weeklyRewardByTier[size_t(std::clamp(reward.result->tier, 0, EloRating::kLowestTier))];
        if (reward.coins > 0)
            tx.AddToBalance(caller.accountId, kCoin, reward.coins, fmt::format("weekly_reward:{}", *finished), ctx_.clock.Now());
        // Marked even when the tier pays 0 coins, so that the next call finds the season settled.
        // Payment and mark share the transaction, which is what makes the reward a single one.
        tx.MarkSeasonResultPaid(caller.accountId, *finished);
        reward.paidNow = true;
        return reward;
    });
    if (!weekly) return weekly.error();
    const auto& [result, paidNow, coins] = *weekly;
    FunctionOutcome out;
    out.result["did_receive"] = paidNow;
    out.result["received_coin"] = paidNow ? coins : 0;
    // Left out of the answer altogether when there is no result, rather than sent as zeros.
    if (result) {
        out.result["previous_elo"] = result->elo;
        out.result["previous_rank"] = result->tier;
    }
    // paidNow is set only after a result was found, so reading `result` here is sound.
    out.logs.push_back(paidNow ? fmt::format("receiveWeeklyReward: season {} tier {} paid {} coins", result->season, result->tier, coins)
                               : std::string("receiveWeeklyReward: nothing due"));
    return out;
}
