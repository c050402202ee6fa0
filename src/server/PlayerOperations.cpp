/*
 * Turns request bodies into store reads and writes and builds the JSON replies. Handlers that take
 * input check it through RequestFields and reply with the first error before they touch the store.
 * Changes run inside one WriteTransaction, whose lambda returns an error to refuse the request or
 * a value to accept it, while plain lookups go through Storage::Read. ReadInventory and BuyItem
 * first bring the day's tickets up to date in that same transaction, so the balances they see
 * include them. Replies use ordered_json, which keeps fields in the order they were added.
 */
#include "server/PlayerOperations.h"

#include <fmt/format.h>

#include "server/LiveTitleData.h"
#include "server/PlayerUpkeep.h"
#include "server/RequestFields.h"
#include "server/ServiceClock.h"
#include "server/Storage.h"
#include "server/TitleConfig.h"
#include "server/WriteTransaction.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Compares against explicit ASCII ranges, so the result does not depend on the locale and the
// bytes of a non-ASCII character are refused.
bool IsKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

// An empty map gives {} rather than null, because the result starts out as an object.
ordered_json AmountsJson(const std::map<std::string, int64_t>& amounts) {
    ordered_json out = ordered_json::object();
    for (const auto& [code, n] : amounts) out[code] = n;
    return out;
}

// An empty list gives [], so a ladder without rows still yields an array in the reply.
ordered_json Rows(const std::vector<LeaderboardEntry>& rows) {
    ordered_json out = ordered_json::array();
    for (const LeaderboardEntry& r : rows) {
        ordered_json row = {{"position", r.position}};
        if (!r.displayName.empty()) row["displayName"] = r.displayName;  // absent while never set
        row["statValue"] = r.elo;
        out.push_back(row);
    }
    return out;
}

// Returns the name when it is the one ladder statistic, otherwise the error to reply with.
// Malformed text gives the RequestFields error, and a well-formed but different name gives
// statistic_not_found.
Result<std::string> Statistic(const json& body, const char* operation) {
    auto name = RequestFields(body, operation).Text("statisticName", 1, 64);
    if (!name) return name.error();
    if (*name != PlayerOperations::kEloStatistic)
        return ServiceError::NotFound("statistic_not_found", std::string(operation) + ": no statistic named " + *name);
    return name;
}

}  // namespace

// Uses neither the caller nor the body, so the reply does not depend on who asks.
Reply PlayerOperations::ReadTitleData(const Caller&, const json&) {
    ordered_json data = ordered_json::object();
    for (const auto& [k, v] : *ctx_.titleData.Current()) data[k] = v;
    return ordered_json{{"titleData", data}};
}

// The price map listed here is what BuyItem compares a purchase with, so a client can send back
// one of its currency and amount pairs unchanged.
Reply PlayerOperations::ReadCatalog(const Caller&, const json&) {
    ordered_json items = ordered_json::array();
    for (const CatalogueItem& item : ctx_.title.catalogue)
        items.push_back(ordered_json{{"itemId", item.itemId}, {"grants", AmountsJson(item.grants)}, {"price", AmountsJson(item.price)}});
    return ordered_json{{"items", items}};
}

// Runs as a write although it answers a query, because the first call of a day may add tickets.
// The balances are read after the top-up and in the same transaction, so the reply shows the new
// tickets.
Reply PlayerOperations::ReadInventory(const Caller& caller, const json&) {
    auto balances = WriteTransaction(ctx_.storage, "ReadInventory", [&](StoreTransaction& tx) -> Result<std::map<std::string, int64_t>> {
        PlayerUpkeep::TopUpTickets(tx, ctx_, caller.accountId);
        return tx.Balances(caller.accountId);
    });
    if (!balances) return balances.error();
    ordered_json currencies = ordered_json::object();
    // Lists each known currency, with 0 for one the account has no balance row for, so clients
    // need not handle missing codes.
    for (const std::string& code : kCurrencyCodes) currencies[code] = balances->count(code) ? balances->at(code) : 0;
    return ordered_json{{"virtualCurrency", currencies}};
}

Reply PlayerOperations::ReadPlayerReadOnlyData(const Caller& caller, const json&) {
    std::map<std::string, std::string> data;
    // The lambda assigns the whole map instead of adding to it, so a storage that runs the read a
    // second time leaves no remains of the first run.
    StorageStatus status = ctx_.storage.Read([&](StoreTransaction& tx) { data = tx.ReadOnlyData(caller.accountId); });
    if (!status.ok) return StorageFailure(status, "ReadPlayerReadOnlyData");
    ordered_json out = ordered_json::object();
    for (const auto& [k, v] : data) out[k] = v;
    return ordered_json{{"readOnlyData", out}};
}

// Merges the sent entries into the player's stored keys. The request is checked in full before the
// transaction opens, and the key limit is checked before the first write, so a refused request
// stores nothing.
Reply PlayerOperations::WritePlayerData(const Caller& caller, const json& body) {
    auto entries = RequestFields(body, "WritePlayerData").Object("data", false);
    if (!entries) return entries.error();
    if (entries->empty() || entries->size() > kMaxEntriesPerWrite)
        return ServiceError::BadRequest(fmt::format("WritePlayerData: \"data\" must hold 1 to {} entries", kMaxEntriesPerWrite));
    for (const auto& [key, value] : entries->items()) {
        // The error text spells out the 64 of kMaxKeyChars, so the two have to change together.
        if (key.empty() || key.size() > kMaxKeyChars || !std::all_of(key.begin(), key.end(), IsKeyCharacter))
            return ServiceError::BadRequest("WritePlayerData: keys are 1 to 64 of A-Z a-z 0-9 _ - .");
        // The minimum length is 0, so an empty string is a valid value.
        auto text = RequestFields(*entries, "WritePlayerData.data").Text(key.c_str(), 0, kMaxValueChars);
        if (!text) return text.error();
    }
    auto written = WriteTransaction(ctx_.storage, "WritePlayerData", [&](StoreTransaction& tx) -> Result<Committed> {
        auto existing = tx.PlayerData(caller.accountId);
        // Merging first makes overwritten keys count once. With 95 keys stored, 10 entries of
        // which 5 are new give 100 and pass, while 6 new ones give 101 and are refused.
        for (const auto& [key, value] : entries->items()) existing[key] = value.get<std::string>();
        if (existing.size() > kMaxPlayerDataKeys)
            return ServiceError::BadRequest(fmt::format("WritePlayerData: a player keeps at most {} keys", kMaxPlayerDataKeys));
        for (const auto& [key, value] : entries->items()) tx.SetPlayerData(caller.accountId, key, value.get<std::string>());
        return Committed{};
    });
    if (!written) return written.error();
    return ordered_json::object();
}

// The client states the price it expects to pay, and the purchase goes through only if that
// matches the catalogue exactly. A client holding an outdated price is refused instead of being
// charged a different amount.
Reply PlayerOperations::BuyItem(const Caller& caller, const json& body) {
    RequestFields f(body, "BuyItem");
    auto itemId = f.Text("itemId", 1, 64);
    auto price = f.Int("price", 0, 1'000'000'000);
    auto currency = f.Text("currency", 2, 2);
    if (auto e = FirstError(itemId, price, currency)) return *e;
    const CatalogueItem* item = ctx_.title.FindItem(*itemId);
    if (!item) return ServiceError::BadRequest("BuyItem: the catalogue has no item " + *itemId);
    auto listed = item->price.find(*currency);
    if (listed == item->price.end() || listed->second != *price)
        return ServiceError::BadRequest("BuyItem: " + *itemId + " does not cost that amount in that currency");
    auto bought = WriteTransaction(ctx_.storage, "BuyItem", [&](StoreTransaction& tx) -> Result<Committed> {
        // Topped up before the balance check, so that tickets due today can pay for the item.
        PlayerUpkeep::TopUpTickets(tx, ctx_, caller.accountId);
        if (tx.Balance(caller.accountId, *currency) < *price)
            return ServiceError::Conflict("insufficient_funds", "BuyItem: not enough " + *currency);
        // One timestamp and one reason serve the debit and the grants, which ties the ledger
        // entries of a purchase together.
        int64_t now = ctx_.clock.Now();
        std::string reason = "buy_item:" + item->itemId;
        // A free item skips the debit, so no ledger entry with a zero delta is written.
        if (*price > 0) tx.AddToBalance(caller.accountId, *currency, -*price, reason, now);
        for (const auto& [code, amount] : item->grants)
            if (amount > 0) tx.AddToBalance(caller.accountId, code, amount, reason, now);
        return Committed{};
    });
    if (!bought) return bought.error();
    return ordered_json::object();
}

// A coupon pays once per account. An operator's stored coupon (which overrides a title coupon of
// the same code) pays until it expires, is retired, or has been redeemed `cap` times in all.
Reply PlayerOperations::RedeemCouponCode(const Caller& caller, const json& body) {
    auto code = RequestFields(body, "RedeemCouponCode").Text("couponCode", 1, 64);
    if (!code) return code.error();
    // Looked up before the transaction because it comes from the title configuration. The stored
    // coupon is read inside, where its state and redemption count belong to the same transaction
    // as the payment.
    const Coupon* titleCoupon = ctx_.title.FindCoupon(*code);
    auto grants = WriteTransaction(ctx_.storage, "RedeemCouponCode", [&](StoreTransaction& tx) -> Result<Amounts> {
        int64_t now = ctx_.clock.Now();
        Amounts paid;
        auto stored = tx.FindStoredCoupon(*code);  // an operator's entry overrides the title's coupon
        if (stored) {
            // A retired entry refuses even when the title has a coupon of the same code, so
            // storing a retired entry is a way to switch off a title coupon.
            if (stored->retired) return ServiceError::BadRequest("RedeemCouponCode: the coupon has been retired");
            // The expiry moment itself counts as expired: with expiresAt 1000 the coupon pays at
            // 999 and is refused at 1000.
            if (stored->expiresAt && now >= *stored->expiresAt)
                return ServiceError::Conflict("coupon_expired", "RedeemCouponCode: the coupon has expired");
            // Counts the redemptions before this one is marked. With a cap of 100, a count of 99
            // lets this one through as the last, and 100 refuses.
            if (stored->cap && tx.CouponRedemptions(*code) >= *stored->cap)
                return ServiceError::Conflict("coupon_used_up", "RedeemCouponCode: the coupon has been redeemed as often as it may");
            paid = stored->grants;
        } else if (titleCoupon) {
            paid = titleCoupon->grants;
        } else {
            return ServiceError::BadRequest("RedeemCouponCode: no such coupon");
        }
        // Marked before anything is paid. A false result means the account already has a
        // redemption of this code, and the error ends the transaction before a balance changes.
        if (!tx.MarkCouponRedeemed(caller.accountId, *code, now))
            return ServiceError::Conflict("coupon_already_redeemed", "RedeemCouponCode: this account has used the coupon");
        for (const auto& [currency, amount] : paid)
            if (amount > 0) tx.AddToBalance(caller.accountId, currency, amount, "coupon", now);
        return paid;
    });
    if (!grants) return grants.error();
    return ordered_json{{"grants", AmountsJson(*grants)}};
}

Reply PlayerOperations::ReadLeaderboard(const Caller&, const json& body) {
    RequestFields f(body, "ReadLeaderboard");
    auto statistic = Statistic(body, "ReadLeaderboard");
    // A zero-based offset, unlike the one-based position in the rows: startPosition 0 begins with
    // the player at position 1.
    auto start = f.Int("startPosition", 0, 1'000'000, 0);
    auto count = f.Int("maxResultsCount", 1, kMaxLeaderboardRows, 10);
    if (auto e = FirstError(statistic, start, count)) return *e;
    std::vector<LeaderboardEntry> rows;
    StorageStatus status = ctx_.storage.Read([&](StoreTransaction& tx) { rows = tx.Leaderboard(*start, *count); });
    if (!status.ok) return StorageFailure(status, "ReadLeaderboard");
    return ordered_json{{"leaderboard", Rows(rows)}};
}

// The rows around the player's own position, the player's row in the middle (or as near to it as
// the top of the ladder allows); with one row, only the player's.
Reply PlayerOperations::ReadLeaderboardAroundPlayer(const Caller& caller, const json& body) {
    auto statistic = Statistic(body, "ReadLeaderboardAroundPlayer");
    auto count = RequestFields(body, "ReadLeaderboardAroundPlayer").Int("maxResultsCount", 1, kMaxLeaderboardRows, 1);
    if (auto e = FirstError(statistic, count)) return *e;
    std::vector<LeaderboardEntry> rows;
    StorageStatus status = ctx_.storage.Read([&](StoreTransaction& tx) {
        // Position and rows are read in one transaction, so the window is placed by the same state
        // of the ladder that it shows. A player without an entry gets an empty list, not an error.
        auto own = tx.LeaderboardEntryOf(caller.accountId);
        if (!own) return;
        // Turns the one-based position into a zero-based offset and steps back half the window.
        // Position 10 with 5 rows gives 10 - 1 - 2 = 7, so positions 8 to 12; position 2 gives -1,
        // raised to 0, so positions 1 to 5. With an even count the extra row falls below the
        // player.
        int64_t first = std::max<int64_t>(0, own->position - 1 - (*count - 1) / 2);
        rows = tx.Leaderboard(first, *count);
    });
    if (!status.ok) return StorageFailure(status, "ReadLeaderboardAroundPlayer");
    return ordered_json{{"leaderboard", Rows(rows)}};
}
