/*
 * Creates players, refills their daily tickets and rolls the weekly season, all inside the
 * transaction the caller passes in, so these changes stand or fall with the caller's commit. The
 * last refill day stored with each account ties creation to the refill, and the season number in
 * the store decides who rolls it, with ctx.knownSeason as an in-memory shortcut. StorageFailure is
 * separate: it turns a failed storage status into the error a client receives.
 */
#include "server/PlayerUpkeep.h"

#include "platform/Log.h"
#include "server/Credentials.h"
#include "server/EloRating.h"
#include "server/SeasonCalendar.h"
#include "server/ServiceClock.h"
#include "server/Storage.h"
#include "server/TitleConfig.h"

ServiceError StorageFailure(const StorageStatus& status, const std::string& operation) {
    // A fault of the store itself was logged once by the store for its whole episode.
    if (!status.fault) Log::Error("brelvak-server: " + operation + ": storage failure: " + status.error);
    if (status.unavailable)
        return ServiceError{503, "storage_unavailable",
                            operation + ": the player store cannot be reached; nothing was changed, try again shortly"};
    return ServiceError{500, "storage_failure", operation + ": the player store failed; nothing was changed"};
}

int64_t PlayerUpkeep::CreatePlayer(StoreTransaction& tx, const ServiceContext& ctx) {
    int64_t now = ctx.clock.Now();
    int64_t id = tx.CreateAccount(Credentials::NewPlayerId(), now);
    for (const auto& [code, amount] : ctx.title.economy.startingBalances)
        if (amount > 0) tx.AddToBalance(id, code, amount, "account_created", now);
    RatingRecord rating;
    rating.accountId = id;
    rating.elo = ctx.title.economy.eloStart;
    // The sequence number orders players of equal elo by who reached it first.
    rating.reachedSeq = tx.NextSequence("rating_seq");
    tx.PutRating(rating);
    // Marks today as refilled, so TopUpTickets leaves the starting balances alone until tomorrow.
    tx.SetLastRefillDay(id, SeasonCalendar::DayOf(now));
    return id;
}

int64_t PlayerUpkeep::DailyRewardsClaimed(StoreTransaction& tx, int64_t accountId) {
    auto text = tx.ReadOnlyValue(accountId, "daily_reward_count");
    return text ? std::stoll(*text) : 0;
}

bool PlayerUpkeep::DailyRewardsRemain(const ServiceContext& ctx, int64_t claimed) {
    int64_t cycles = ctx.title.economy.dailyRewardCycles;
    // Zero cycles means no end. With 2 cycles of 7 rewards the limit is 14: at 13 claimed one
    // remains, at 14 none.
    return cycles == 0 || claimed < cycles * int64_t(ctx.title.economy.dailyRewardCoins.size());
}

void PlayerUpkeep::TopUpTickets(StoreTransaction& tx, const ServiceContext& ctx, int64_t accountId) {
    int64_t now = ctx.clock.Now();
    int64_t today = SeasonCalendar::DayOf(now);
    auto account = tx.GetAccount(accountId);
    // Using >= also covers a clock that stepped back: an earlier day brings no second refill.
    if (!account || account->lastRefillDay >= today) return;
    int64_t ads = tx.Balance(accountId, kAdTicket);
    // Adds only the shortfall: with 5 a day, a balance of 2 gains 3 and a balance of 8 is left as
    // it is.
    if (ads < ctx.title.economy.adTicketsPerDay)
        tx.AddToBalance(accountId, kAdTicket, ctx.title.economy.adTicketsPerDay - ads, "daily_refill", now);
    if (tx.Balance(accountId, kDailyTicket) < 1 && DailyRewardsRemain(ctx, DailyRewardsClaimed(tx, accountId)))
        tx.AddToBalance(accountId, kDailyTicket, 1, "daily_refill", now);
    // Set even when nothing was added, so tickets spent later today are not replaced before
    // tomorrow.
    tx.SetLastRefillDay(accountId, today);
}

void PlayerUpkeep::RollSeasonIfDue(StoreTransaction& tx, const ServiceContext& ctx) {
    int64_t current = SeasonCalendar::SeasonOf(ctx.clock.Now());
    // Spares most calls a store read. Relaxed order is enough because the value only permits
    // skipping; the store decides the rest.
    if (ctx.knownSeason.load(std::memory_order_relaxed) >= current) return;
    auto stored = tx.MetaInt("season");
    if (stored && *stored >= current) {
        // The cache is filled only from a stored season, not after rolling one below, since that
        // transaction may still roll back. A later call picks it up here.
        ctx.knownSeason.store(*stored, std::memory_order_relaxed);  // committed by whoever rolled it
        return;
    }
    // Claimed first: of several servers finding the season over at once, one rolls it.
    if (!tx.AdvanceMetaInt("season", stored, current)) return;
    // A store with no season yet has nothing to finish; it only receives the current number.
    if (stored) {
        // Must precede ResetRatings, which overwrites the elo recorded here. Results go under the
        // stored season: if it was 10 and the current one is 13, they count for 10, and 11 and 12
        // get none.
        for (const RatingRecord& r : tx.RatingsPlayedThisSeason())
            tx.InsertSeasonResult({r.accountId, *stored, r.elo, EloRating::TierOfElo(r.elo), false});
        tx.ResetRatings(ctx.title.economy.eloStart, ctx.title.economy.seasonCarryPercent);
        tx.SetMetaInt("last_finished_season", *stored);
        Log::Info("brelvak-server: season " + std::to_string(*stored) + " finished; season " + std::to_string(current) + " begins");
    }
}
