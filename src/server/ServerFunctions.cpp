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

using nlohmann::json;
using nlohmann::ordered_json;

Reply ServerFunctions::Call(const Caller& caller, const json& body) {
    RequestFields f(body, "CallServerFunction");
    auto name = f.Text("functionName", 1, 64);
    auto args = f.Object("functionParameter", true);
    auto event = f.Bool("generatePlayStreamEvent", false);
    if (auto e = FirstError(name, args, event)) return *e;
    MatchFunctions match(ctx_);
    FunctionReply reply = ServiceError::NotFound("function_not_found", "CallServerFunction: no function named " + *name);
    if (*name == "rankOfPlayer") reply = RankOfPlayer(caller, *args);
    else if (*name == "gameStart") reply = match.GameStart(caller, *args);
    else if (*name == "gameComplete") reply = match.GameComplete(caller, *args);
    else if (*name == "upgradeUnit") reply = UpgradeUnit(caller, *args);
    else if (*name == "RequestDailyReward") reply = RequestDailyReward(caller, *args);
    else if (*name == "receiveWeeklyReward") reply = ReceiveWeeklyReward(caller, *args);
    if (!reply) return reply.error();
    return ordered_json{{"functionResult", reply->result}, {"logs", reply->logs}};
}

FunctionReply ServerFunctions::RankOfPlayer(const Caller& caller, const json&) {
    std::optional<RatingRecord> rating;
    int64_t season = 0;
    StorageStatus status = ctx_.storage.Write([&](StoreTransaction& tx) {
        PlayerUpkeep::RollSeasonIfDue(tx, ctx_);
        season = tx.MetaInt("season").value_or(0);
        rating = tx.GetRating(caller.accountId);
        return true;
    });
    if (!status.ok) return StorageFailure(status, "rankOfPlayer");
    int elo = rating ? rating->elo : ctx_.title.economy.eloStart;
    FunctionOutcome out;
    out.result["rank"] = EloRating::TierOfElo(elo);
    out.result["elo"] = elo;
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
    const char* reason = nullptr;  // the success or refusal reason
    bool done = false;
    int newTier = 0;
    int64_t price = 0, coinsLeft = 0;
    StorageStatus status = ctx_.storage.Write([&](StoreTransaction& tx) {
        done = false;
        reason = nullptr;
        auto stored = tx.ReadOnlyValue(caller.accountId, key);
        bool owned = stored || unit->ownedFromStart;
        int tier = stored ? std::stoi(*stored) : unit->startTier;
        if (owned && tier >= ctx_.title.MaxTierOf(*unit)) {
            reason = kReasonMaxLevel;
            return false;
        }
        newTier = owned ? tier + 1 : unit->startTier;
        price = ctx_.title.PriceOfTier(newTier).value_or(0);
        if (tx.Balance(caller.accountId, kCoin) < price) {
            reason = kReasonNotEnoughCoin;
            return false;
        }
        std::string ledgerReason = fmt::format("upgrade_unit:{}:{}", unit->characterId, newTier);
        coinsLeft = tx.AddToBalance(caller.accountId, kCoin, -price, ledgerReason, ctx_.clock.Now());
        tx.SetReadOnlyValue(caller.accountId, key, std::to_string(newTier));
        reason = owned ? kReasonUpgraded : kReasonPurchased;
        done = true;
        return true;
    });
    if (!status.ok) return StorageFailure(status, "upgradeUnit");
    if (!done) return refuse(reason, "upgradeUnit: refused, " + std::string(reason));
    out.result["result"] = true;
    out.result["reason"] = reason;
    out.logs.push_back(fmt::format("upgradeUnit: {} now at tier {} for {} coins; {} left", unit->characterId, newTier, price,
                                   coinsLeft));
    return out;
}

// Spends today's "DR" ticket for the reward of the next slot of the five-day board.
FunctionReply ServerFunctions::RequestDailyReward(const Caller& caller, const json& args) {
    auto clientCount = RequestFields(args, "RequestDailyReward").Int("dailyCount", 0, INT32_MAX, 0);
    if (!clientCount) return clientCount.error();
    std::optional<ServiceError> refusal;
    int64_t claimed = 0, coins = 0;
    StorageStatus status = ctx_.storage.Write([&](StoreTransaction& tx) {
        refusal.reset();
        PlayerUpkeep::TopUpTickets(tx, ctx_, caller.accountId);
        claimed = PlayerUpkeep::DailyRewardsClaimed(tx, caller.accountId);
        if (!PlayerUpkeep::DailyRewardsRemain(ctx_, claimed)) {
            refusal = ServiceError::Conflict("daily_rewards_finished", "RequestDailyReward: every daily reward has been claimed");
            return false;
        }
        if (tx.Balance(caller.accountId, kDailyTicket) < 1) {
            refusal = ServiceError::Conflict("daily_reward_not_due", "RequestDailyReward: today's reward has been claimed");
            return false;
        }
        const auto& board = ctx_.title.economy.dailyRewardCoins;
        coins = board[size_t(claimed % int64_t(board.size()))];
        int64_t now = ctx_.clock.Now();
        tx.AddToBalance(caller.accountId, kDailyTicket, -1, "daily_reward", now);
        if (coins > 0) tx.AddToBalance(caller.accountId, kCoin, coins, "daily_reward", now);
        tx.SetReadOnlyValue(caller.accountId, "daily_reward_count", std::to_string(claimed + 1));
        return true;
    });
    if (!status.ok) return StorageFailure(status, "RequestDailyReward");
    if (refusal) return *refusal;
    FunctionOutcome out;
    out.result["daily_count"] = claimed + 1;
    out.result["reward_coin"] = coins;
    out.logs.push_back(fmt::format("RequestDailyReward: reward {} of the board paid {} coins", claimed + 1, coins));
    if (*clientCount != claimed) out.logs.push_back(fmt::format("RequestDailyReward: the client counted {} claims", *clientCount));
    return out;
}

// Pays the reward of the last finished season once, by the tier the player finished it in.
FunctionReply ServerFunctions::ReceiveWeeklyReward(const Caller& caller, const json&) {
    std::optional<SeasonResultRecord> result;
    bool paidNow = false;
    int64_t coins = 0;
    StorageStatus status = ctx_.storage.Write([&](StoreTransaction& tx) {
        result.reset();
        paidNow = false;
        coins = 0;
        PlayerUpkeep::RollSeasonIfDue(tx, ctx_);
        auto finished = tx.MetaInt("last_finished_season");
        if (!finished) return true;
        result = tx.GetSeasonResult(caller.accountId, *finished);
        if (!result || result->paid) return true;
        coins = ctx_.title.economy.weeklyRewardByTier[size_t(std::clamp(result->tier, 0, EloRating::kLowestTier))];
        if (coins > 0) tx.AddToBalance(caller.accountId, kCoin, coins, fmt::format("weekly_reward:{}", *finished), ctx_.clock.Now());
        tx.MarkSeasonResultPaid(caller.accountId, *finished);
        paidNow = true;
        return true;
    });
    if (!status.ok) return StorageFailure(status, "receiveWeeklyReward");
    FunctionOutcome out;
    out.result["did_receive"] = paidNow;
    out.result["received_coin"] = paidNow ? coins : 0;
    if (result) {
        out.result["previous_elo"] = result->elo;
        out.result["previous_rank"] = result->tier;
    }
    out.logs.push_back(paidNow ? fmt::format("receiveWeeklyReward: season {} tier {} paid {} coins", result->season, result->tier, coins)
                               : std::string("receiveWeeklyReward: nothing due"));
    return out;
}
