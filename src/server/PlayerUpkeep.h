#pragma once
#include <cstdint>

#include "server/ServiceContext.h"

class StoreTransaction;

// Steps that run inside a write transaction before an operation reads a player's state.
class PlayerUpkeep {
public:
    // A new account with its starting balances (one ledger entry each), its rating and today's
    // tickets; returns the account id.
    static int64_t CreatePlayer(StoreTransaction& tx, const ServiceContext& ctx);
    // At the first call of a UTC day: "AD" up to the daily count, "DR" up to 1 while daily
    // rewards remain. Never lowers a balance.
    static void TopUpTickets(StoreTransaction& tx, const ServiceContext& ctx, int64_t accountId);
    // When a new weekly season has begun: keeps the finished season's result of every player who
    // played in it, then resets every rating toward the start value.
    static void RollSeasonIfDue(StoreTransaction& tx, const ServiceContext& ctx);
    // Daily rewards claimed so far ("daily_reward_count").
    static int64_t DailyRewardsClaimed(StoreTransaction& tx, int64_t accountId);
    static bool DailyRewardsRemain(const ServiceContext& ctx, int64_t claimed);
};
