/*
 * Carries out the operations of a player-store transaction as SQL statements on `db_`. A method
 * prepares one or more statements, binds its arguments to numbered parameters, then either runs
 * them or steps through the rows and copies them into records. No method here begins, commits or
 * rolls back anything, so a method that writes twice, or a caller that combines several methods,
 * relies on the surrounding transaction to keep all of it or none. Conditional writes put their
 * condition in the SQL and learn from `db_.Changes()` whether it held, which has to be read before
 * another write runs. Absent rows come back as an empty optional, a zero or an empty collection,
 * while broken rules throw `StorageError`.
 */
#include "server/SqliteTransaction.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {
// The enum's number is what the `logins` table stores, and LoginKindsOf and AllLoginKeys cast it
// back. Renumbering `LoginKind` would therefore change the meaning of rows already written.
int64_t K(LoginKind kind) { return int64_t(kind); }

// Reads by column position, so every query passed here has to select account_id, elo, reached_seq,
// games, has_play_log, log_cost in exactly this order. A new rating column belongs at the end of
// all those SELECT lists as well as here.
RatingRecord ReadRating(const SqliteQuery& q) {
    RatingRecord r;
    r.accountId = q.Int(0);
    r.elo = int(q.Int(1));
    r.reachedSeq = q.Int(2);
    r.gamesThisSeason = q.Int(3);
    r.hasPlayLog = q.Int(4) != 0;
    r.logCost = int(q.Int(5));
    return r;
}
}  // namespace

// ---------------------------------------------------------------- accounts and logins

std::optional<int64_t> SqliteTransaction::FindLogin(LoginKind kind, const std::string& key) {
    auto q = db_.Query("SELECT account_id FROM logins WHERE kind = ?1 AND login_key = ?2");
    q.Bind(1, K(kind)).Bind(2, key);
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
}

// A key that is already bound makes the insert a no-op with no row changed, which gives false; the
// existing binding stays as it was, even if it points to the same account.
bool SqliteTransaction::InsertLogin(LoginKind kind, const std::string& key, int64_t accountId) {
    auto q = db_.Query("INSERT INTO logins(kind, login_key, account_id) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING");
    q.Bind(1, K(kind)).Bind(2, key).Bind(3, accountId).Run();
    return db_.Changes() == 1;
}

// Unlike InsertLogin this takes the key over: a bound key is pointed at the new account, an
// unbound one is simply inserted. The previous account loses this login without being told.
void SqliteTransaction::MoveLogin(LoginKind kind, const std::string& key, int64_t accountId) {
    auto q = db_.Query(
        "INSERT INTO logins(kind, login_key, account_id) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(kind, login_key) DO UPDATE SET account_id = excluded.account_id");
    q.Bind(1, K(kind)).Bind(2, key).Bind(3, accountId).Run();
}

// An account may have several keys of one kind. The ordering makes the answer repeatable: the
// smallest key in text order is the one returned.
std::optional<std::string> SqliteTransaction::LoginOfAccount(LoginKind kind, int64_t accountId) {
    auto q = db_.Query("SELECT login_key FROM logins WHERE account_id = ?1 AND kind = ?2 ORDER BY login_key LIMIT 1");
    q.Bind(1, accountId).Bind(2, K(kind));
    if (!q.Step()) return std::nullopt;
    return q.Text(0);
}

// Deleting a key that is not bound changes nothing and is not reported.
void SqliteTransaction::DeleteLogin(LoginKind kind, const std::string& key) {
    db_.Query("DELETE FROM logins WHERE kind = ?1 AND login_key = ?2").Bind(1, K(kind)).Bind(2, key).Run();
}

int64_t SqliteTransaction::CreateAccount(const std::string& playerId, int64_t now) {
    db_.Query("INSERT INTO accounts(player_id, created_at) VALUES (?1, ?2)").Bind(1, playerId).Bind(2, now).Run();
    // The id is that of the latest insert on the connection, so it has to be read before any other
    // row is inserted.
    return db_.LastInsertId();
}

std::optional<AccountRecord> SqliteTransaction::GetAccount(int64_t accountId) {
    auto q = db_.Query("SELECT id, player_id, display_name, created_at, last_refill_day, banned FROM accounts WHERE id = ?1");
    q.Bind(1, accountId);
    if (!q.Step()) return std::nullopt;
    AccountRecord a;
    a.id = q.Int(0);
    a.playerId = q.Text(1);
    // A NULL name stays an absent optional, which keeps "never set" distinct from a name that was
    // set.
    if (!q.IsNull(2)) a.displayName = q.Text(2);
    a.createdAt = q.Int(3);
    a.lastRefillDay = q.Int(4);
    a.banned = q.Int(5) != 0;
    return a;
}

std::optional<int64_t> SqliteTransaction::FindAccountByPlayerId(const std::string& playerId) {
    auto q = db_.Query("SELECT id FROM accounts WHERE player_id = ?1");
    q.Bind(1, playerId);
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
}

// Only the flag changes. Ending the account's sessions is a separate step, DeleteSessionsOf. An
// unknown account id updates no row and raises no error.
void SqliteTransaction::SetBanned(int64_t accountId, bool banned) {
    db_.Query("UPDATE accounts SET banned = ?2 WHERE id = ?1").Bind(1, accountId).Bind(2, int64_t(banned)).Run();
}

std::vector<LoginKind> SqliteTransaction::LoginKindsOf(int64_t accountId) {
    // DISTINCT folds several keys of the same kind into one entry, so the list answers which kinds
    // exist, not how many logins there are.
    auto q = db_.Query("SELECT DISTINCT kind FROM logins WHERE account_id = ?1 ORDER BY kind");
    q.Bind(1, accountId);
    std::vector<LoginKind> kinds;
    while (q.Step()) kinds.push_back(LoginKind(q.Int(0)));
    return kinds;
}

void SqliteTransaction::SetDisplayName(int64_t accountId, const std::string& name) {
    db_.Query("UPDATE accounts SET display_name = ?2 WHERE id = ?1").Bind(1, accountId).Bind(2, name).Run();
}

// Stores the day as given, without comparing it with the one already there, so the caller decides
// whether a refill is due.
void SqliteTransaction::SetLastRefillDay(int64_t accountId, int64_t day) {
    db_.Query("UPDATE accounts SET last_refill_day = ?2 WHERE id = ?1").Bind(1, accountId).Bind(2, day).Run();
}

// ---------------------------------------------------------------- sessions

void SqliteTransaction::InsertSession(const std::string& ticketHash, int64_t accountId, int64_t expiresAt) {
    // created_seq is one more than the highest among the account's remaining sessions, or 1 for
    // the first. With sessions 4 and 7 left the new one gets 8, so it ranks as newest even if all
    // three were opened in the same second. TrimSessionsOf depends on this order.
    db_.Query(
           "INSERT INTO sessions(ticket_hash, account_id, expires_at, created_seq) "
           "VALUES (?1, ?2, ?3, (SELECT COALESCE(MAX(created_seq), 0) + 1 FROM sessions WHERE account_id = ?2))")
        .Bind(1, ticketHash)
        .Bind(2, accountId)
        .Bind(3, expiresAt)
        .Run();
}

// A session is live strictly before its expiry: with expires_at 100 it is found at 99 and no
// longer at 100. An expired row is thus ignored even while DeleteExpiredSessions has not yet
// removed it.
std::optional<int64_t> SqliteTransaction::FindSession(const std::string& ticketHash, int64_t now) {
    auto q = db_.Query("SELECT account_id FROM sessions WHERE ticket_hash = ?1 AND expires_at > ?2");
    q.Bind(1, ticketHash).Bind(2, now);
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
}

// The exact complement of the test in FindSession (`<=` against `>`), so no session that would
// still be found is deleted.
void SqliteTransaction::DeleteExpiredSessions(int64_t now) { db_.Query("DELETE FROM sessions WHERE expires_at <= ?1").Bind(1, now).Run(); }

// ---------------------------------------------------------------- currencies

std::map<std::string, int64_t> SqliteTransaction::Balances(int64_t accountId) {
    std::map<std::string, int64_t> out;
    auto q = db_.Query("SELECT code, amount FROM balances WHERE account_id = ?1");
    q.Bind(1, accountId);
    while (q.Step()) out[q.Text(0)] = q.Int(1);
    return out;
}

int64_t SqliteTransaction::Balance(int64_t accountId, const std::string& code) {
    auto q = db_.Query("SELECT amount FROM balances WHERE account_id = ?1 AND code = ?2");
    q.Bind(1, accountId).Bind(2, code);
    // No row means the currency was never touched, which counts as a balance of zero.
    return q.Step() ? q.Int(0) : 0;
}

// Reads the balance, checks the sum, then writes the new amount and its ledger row. The read and
// the write belong together only because both happen in one transaction. A delta of 0 still adds a
// ledger row.
int64_t SqliteTransaction::AddToBalance(int64_t accountId, const std::string& code, int64_t delta, const std::string& reason, int64_t now) {
    int64_t after = Balance(accountId, code) + delta;
    // Checked before anything is written. With a balance of 30, a delta of -30 leaves 0 and is
    // accepted, while -50 would leave -20 and throws.
    if (after < 0) throw StorageError("balance of " + code + " would go below zero");
    db_.Query(
           "INSERT INTO balances(account_id, code, amount) VALUES (?1, ?2, ?3) "
           "ON CONFLICT(account_id, code) DO UPDATE SET amount = excluded.amount")
        .Bind(1, accountId)
        .Bind(2, code)
        .Bind(3, after)
        .Run();
    // Records the same `after` that was just stored, so the newest ledger row of an account and
    // currency agrees with its balance. Code that writes `balances` by another route would break
    // that.
    db_.Query("INSERT INTO ledger(account_id, code, delta, balance_after, reason, at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, accountId)
        .Bind(2, code)
        .Bind(3, delta)
        .Bind(4, after)
        .Bind(5, reason)
        .Bind(6, now)
        .Run();
    return after;
}

std::vector<LedgerEntry> SqliteTransaction::Ledger(int64_t accountId) {
    std::vector<LedgerEntry> out;
    // Ordering by id rather than by `at` keeps entries made in the same second in a fixed order,
    // so that each balance_after follows from the row before it of the same currency.
    auto q = db_.Query("SELECT code, delta, balance_after, reason, at FROM ledger WHERE account_id = ?1 ORDER BY id");
    q.Bind(1, accountId);
    while (q.Step()) out.push_back({accountId, q.Text(0), q.Int(1), q.Int(2), q.Text(3), q.Int(4)});
    return out;
}

// ---------------------------------------------------------------- player data

std::map<std::string, std::string> SqliteTransaction::ReadOnlyData(int64_t accountId) {
    std::map<std::string, std::string> out;
    auto q = db_.Query("SELECT key, value FROM readonly_data WHERE account_id = ?1");
    q.Bind(1, accountId);
    while (q.Step()) out[q.Text(0)] = q.Text(1);
    return out;
}

// An absent key gives an empty optional, so callers can tell it from a key whose stored value is
// an empty text.
std::optional<std::string> SqliteTransaction::ReadOnlyValue(int64_t accountId, const std::string& key) {
    auto q = db_.Query("SELECT value FROM readonly_data WHERE account_id = ?1 AND key = ?2");
    q.Bind(1, accountId).Bind(2, key);
    if (!q.Step()) return std::nullopt;
    return q.Text(0);
}

// Replaces the value of this one key and leaves the account's other keys alone.
void SqliteTransaction::SetReadOnlyValue(int64_t accountId, const std::string& key, const std::string& value) {
    db_.Query(
           "INSERT INTO readonly_data(account_id, key, value) VALUES (?1, ?2, ?3) "
           "ON CONFLICT(account_id, key) DO UPDATE SET value = excluded.value")
        .Bind(1, accountId)
        .Bind(2, key)
        .Bind(3, value)
        .Run();
}

std::map<std::string, std::string> SqliteTransaction::PlayerData(int64_t accountId) {
    std::map<std::string, std::string> out;
    auto q = db_.Query("SELECT key, value FROM player_data WHERE account_id = ?1");
    q.Bind(1, accountId);
    while (q.Step()) out[q.Text(0)] = q.Text(1);
    return out;
}

// Kept in a table of its own, so a key written here cannot shadow or overwrite a key of the same
// name in `readonly_data`.
void SqliteTransaction::SetPlayerData(int64_t accountId, const std::string& key, const std::string& value) {
    db_.Query(
           "INSERT INTO player_data(account_id, key, value) VALUES (?1, ?2, ?3) "
           "ON CONFLICT(account_id, key) DO UPDATE SET value = excluded.value")
        .Bind(1, accountId)
        .Bind(2, key)
        .Bind(3, value)
        .Run();
}

void SqliteTransaction::DeleteSession(const std::string& ticketHash) {
    db_.Query("DELETE FROM sessions WHERE ticket_hash = ?1").Bind(1, ticketHash).Run();
}

// The count covers every row deleted, including sessions that had already expired; LiveSessionsOf
// counts only the live ones.
int64_t SqliteTransaction::DeleteSessionsOf(int64_t accountId) {
    db_.Query("DELETE FROM sessions WHERE account_id = ?1").Bind(1, accountId).Run();
    return db_.Changes();
}

int64_t SqliteTransaction::LiveSessionsOf(int64_t accountId, int64_t now) {
    auto q = db_.Query("SELECT COUNT(*) FROM sessions WHERE account_id = ?1 AND expires_at > ?2");
    q.Bind(1, accountId).Bind(2, now);
    // COUNT(*) yields exactly one row even when nothing matches, so the result of Step needs no
    // check.
    q.Step();
    return q.Int(0);
}

// The inner SELECT picks the newest other sessions to spare, and the outer DELETE removes the
// rest. The current ticket is excluded from both, so it neither gets deleted nor uses up a place.
// With keep 3 and sessions numbered 1 to 5, of which 2 is current, the spared others are 5 and 4,
// and 1 and 3 go.
void SqliteTransaction::TrimSessionsOf(int64_t accountId, const std::string& currentTicketHash, int64_t keep) {
    db_.Query(
           "DELETE FROM sessions WHERE account_id = ?1 AND ticket_hash != ?3 AND ticket_hash NOT IN "
           "(SELECT ticket_hash FROM sessions WHERE account_id = ?1 AND ticket_hash != ?3 "
           "ORDER BY created_seq DESC, expires_at DESC LIMIT ?2)")
        .Bind(1, accountId)
        .Bind(2, std::max<int64_t>(0, keep - 1))
        .Bind(3, currentTicketHash)
        .Run();
}

// Counts redemptions by all accounts, for comparison with a coupon's cap. The comparison is the
// caller's, and holds only if made in the same transaction as MarkCouponRedeemed.
int64_t SqliteTransaction::CouponRedemptions(const std::string& code) {
    auto q = db_.Query("SELECT COUNT(*) FROM coupon_redemptions WHERE code = ?1");
    q.Bind(1, code);
    q.Step();
    return q.Int(0);
}

// The grants are stored as one JSON object text, such as {"a":100,"b":5}, which FindStoredCoupon
// parses again. An existing code is left untouched, retired or not, and gives false.
bool SqliteTransaction::InsertStoredCoupon(const StoredCoupon& coupon) {
    nlohmann::json grants = coupon.grants;
    db_.Query(
           "INSERT INTO stored_coupons(code, grants, expires_at, cap, retired) VALUES (?1, ?2, ?3, ?4, ?5) "
           "ON CONFLICT DO NOTHING")
        .Bind(1, coupon.code)
        .Bind(2, grants.dump())
        .Bind(3, coupon.expiresAt)
        .Bind(4, coupon.cap)
        .Bind(5, int64_t(coupon.retired))
        .Run();
    return db_.Changes() == 1;
}

// Returns the coupon even when it is retired or past its expiry; judging those fields is left to
// the caller.
std::optional<StoredCoupon> SqliteTransaction::FindStoredCoupon(const std::string& code) {
    auto q = db_.Query("SELECT code, grants, expires_at, cap, retired FROM stored_coupons WHERE code = ?1");
    q.Bind(1, code);
    if (!q.Step()) return std::nullopt;
    StoredCoupon c;
    c.code = q.Text(0);
    // With exceptions turned off, malformed text gives a discarded value that is not an object.
    // The coupon is then still found, but with no grants.
    nlohmann::json grants = nlohmann::json::parse(q.Text(1), nullptr, false);
    if (grants.is_object())
        for (const auto& [currency, amount] : grants.items())
            if (amount.is_number_integer()) c.grants[currency] = amount.get<int64_t>();
    if (!q.IsNull(2)) c.expiresAt = q.Int(2);
    if (!q.IsNull(3)) c.cap = q.Int(3);
    c.retired = q.Int(4) != 0;
    return c;
}

// SQLite counts the rows an UPDATE matches, not those whose values differ. Retiring a coupon a
// second time therefore returns true again, and only an unknown code gives false.
bool SqliteTransaction::RetireStoredCoupon(const std::string& code) {
    db_.Query("UPDATE stored_coupons SET retired = 1 WHERE code = ?1").Bind(1, code).Run();
    return db_.Changes() == 1;
}

// The insert is both the check and the claim: the first call for an account and code returns true,
// later ones change nothing and return false. Grants given only after a true are given once per
// account.
bool SqliteTransaction::MarkCouponRedeemed(int64_t accountId, const std::string& code, int64_t now) {
    db_.Query("INSERT INTO coupon_redemptions(account_id, code, at) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING")
        .Bind(1, accountId)
        .Bind(2, code)
        .Bind(3, now)
        .Run();
    return db_.Changes() == 1;
}

// ---------------------------------------------------------------- ratings and ladder

std::optional<RatingRecord> SqliteTransaction::GetRating(int64_t accountId) {
    auto q = db_.Query("SELECT account_id, elo, reached_seq, games, has_play_log, log_cost FROM ratings WHERE account_id = ?1");
    q.Bind(1, accountId);
    if (!q.Step()) return std::nullopt;
    return ReadRating(q);
}

// Writes the whole record, so change a rating by reading it with GetRating first. A freshly built
// record would put the defaults in the fields not filled in, for instance hasPlayLog false and
// logCost -1.
void SqliteTransaction::PutRating(const RatingRecord& r) {
    db_.Query(
           "INSERT INTO ratings(account_id, elo, reached_seq, games, has_play_log, log_cost) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
           "ON CONFLICT(account_id) DO UPDATE SET elo = excluded.elo, reached_seq = excluded.reached_seq, "
           "games = excluded.games, has_play_log = excluded.has_play_log, log_cost = excluded.log_cost")
        .Bind(1, r.accountId)
        .Bind(2, int64_t(r.elo))
        .Bind(3, r.reachedSeq)
        .Bind(4, r.gamesThisSeason)
        .Bind(5, int64_t(r.hasPlayLog ? 1 : 0))
        .Bind(6, int64_t(r.logCost))
        .Run();
}

// The account id as last sort key makes the order total, so consecutive pages of an unchanged
// ladder neither repeat nor skip anyone. Accounts without a name are listed with an empty one.
std::vector<LeaderboardEntry> SqliteTransaction::Leaderboard(int64_t offset, int64_t count) {
    std::vector<LeaderboardEntry> out;
    auto q = db_.Query(
        "SELECT r.account_id, r.elo, COALESCE(a.display_name, '') FROM ratings r JOIN accounts a ON a.id = r.account_id "
        "ORDER BY r.elo DESC, r.reached_seq ASC, r.account_id ASC LIMIT ?2 OFFSET ?1");
    // Each position comes from the rows collected before it: with offset 20 the first row finds
    // `out` empty and gets 21, the next one 22.
    q.Bind(1, offset).Bind(2, count);
    while (q.Step()) out.push_back({offset + int64_t(out.size()) + 1, q.Int(0), q.Text(2), int(q.Int(1))});
    return out;
}

// Counts the ratings that stand ahead and adds one. The condition spells out the ORDER BY of
// Leaderboard, so the two have to change together. For an elo of 1550 reached at 9, with others at
// 1600 and at 1550 reached at 4, two stand ahead and the position is 3.
std::optional<LeaderboardEntry> SqliteTransaction::LeaderboardEntryOf(int64_t accountId) {
    auto rating = GetRating(accountId);
    auto account = GetAccount(accountId);
    if (!rating || !account) return std::nullopt;
    auto q = db_.Query(
        "SELECT COUNT(*) FROM ratings WHERE elo > ?1 OR (elo = ?1 AND (reached_seq < ?2 OR "
        "(reached_seq = ?2 AND account_id < ?3)))");
    q.Bind(1, int64_t(rating->elo)).Bind(2, rating->reachedSeq).Bind(3, accountId);
    q.Step();
    return LeaderboardEntry{q.Int(0) + 1, accountId, account->displayName.value_or(""), rating->elo};
}

// Finds the nearest rating on each side with its own sorted, one-row query, then compares the two
// distances. An equal rating belongs to the upper side only, so no account is considered twice.
// Around 1500, candidates 1520 and 1470 are 20 and 30 away, and 1520 wins. Accounts without a play
// log to hand out are never chosen.
std::optional<RatingRecord> SqliteTransaction::ClosestOpponent(int64_t self, int elo) {
    std::optional<RatingRecord> above, below;
    {
        auto q = db_.Query(
            "SELECT account_id, elo, reached_seq, games, has_play_log, log_cost FROM ratings WHERE has_play_log = 1 AND "
            "account_id <> ?1 AND elo >= ?2 ORDER BY elo ASC, reached_seq ASC, account_id ASC LIMIT 1");
        q.Bind(1, self).Bind(2, int64_t(elo));
        if (q.Step()) above = ReadRating(q);
    }
    {
        auto q = db_.Query(
            "SELECT account_id, elo, reached_seq, games, has_play_log, log_cost FROM ratings WHERE has_play_log = 1 AND "
            "account_id <> ?1 AND elo < ?2 ORDER BY elo DESC, reached_seq ASC, account_id ASC LIMIT 1");
        q.Bind(1, self).Bind(2, int64_t(elo));
        if (q.Step()) below = ReadRating(q);
    }
    // With one side empty the other is returned as it is; with both empty this returns an empty
    // optional.
    if (!above) return below;
    if (!below) return above;
    return (above->elo - elo) <= (elo - below->elo) ? above : below;  // a tie goes to the higher rating
}

// The condition on log_cost lets only an unknown cost be filled in. A cost of 12 keeps
// has_play_log as it was, and never turns it on; a cost of 0 clears it, which takes the account
// out of both opponent searches.
void SqliteTransaction::NotePlayLogCost(int64_t accountId, int cost) {
    db_.Query("UPDATE ratings SET log_cost = ?2, has_play_log = (?2 > 0 AND has_play_log = 1) WHERE account_id = ?1 AND log_cost = -1")
        .Bind(1, accountId)
        .Bind(2, int64_t(cost))
        .Run();
}

// The same two-sided search as ClosestOpponent with limits added. Both window ends are included:
// 1500 with a window of 100 searches 1500 to 1600 and 1400 to 1499. A cost still unknown is stored
// as -1 and so passes any maxCost from -1 up; the caller can see this in the returned logCost.
std::optional<RatingRecord> SqliteTransaction::ClosestOpponentWithin(int64_t self, int elo, int window, int maxCost) {
    std::optional<RatingRecord> above, below;
    {
        auto q = db_.Query(
            "SELECT account_id, elo, reached_seq, games, has_play_log, log_cost FROM ratings WHERE has_play_log = 1 AND "
            "account_id <> ?1 AND elo >= ?2 AND elo <= ?3 AND log_cost <= ?4 "
            "ORDER BY elo ASC, reached_seq ASC, account_id ASC LIMIT 1");
        // The bound is computed in 64 bits, so adding the window cannot overflow an int.
        q.Bind(1, self).Bind(2, int64_t(elo)).Bind(3, int64_t(elo) + window).Bind(4, int64_t(maxCost));
        if (q.Step()) above = ReadRating(q);
    }
    {
        auto q = db_.Query(
            "SELECT account_id, elo, reached_seq, games, has_play_log, log_cost FROM ratings WHERE has_play_log = 1 AND "
            "account_id <> ?1 AND elo < ?2 AND elo >= ?3 AND log_cost <= ?4 "
            "ORDER BY elo DESC, reached_seq ASC, account_id ASC LIMIT 1");
        q.Bind(1, self).Bind(2, int64_t(elo)).Bind(3, int64_t(elo) - window).Bind(4, int64_t(maxCost));
        if (q.Step()) below = ReadRating(q);
    }
    if (!above) return below;
    if (!below) return above;
    return (above->elo - elo) <= (elo - below->elo) ? above : below;
}

// ---------------------------------------------------------------- seasons

std::optional<int64_t> SqliteTransaction::MetaInt(const std::string& key) {
    auto q = db_.Query("SELECT value FROM meta WHERE key = ?1");
    q.Bind(1, key);
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
}

void SqliteTransaction::SetMetaInt(const std::string& key, int64_t value) {
    db_.Query("INSERT INTO meta(key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .Bind(1, key)
        .Bind(2, value)
        .Run();
}

// One writer at a time: the value read is the value the write replaces.
bool SqliteTransaction::AdvanceMetaInt(const std::string& key, std::optional<int64_t> from, int64_t to) {
    // Compares optionals, so an absent value equals only an absent `from`. A stored 0 and a key
    // never written are different states, and claiming the first value needs an empty `from`.
    if (MetaInt(key) != from) return false;
    SetMetaInt(key, to);
    return true;
}

// The first call for a key gives 1. The counter lives in the same `meta` table as the other
// values, so its key must not be used for anything else. If the transaction is rolled back, so is
// the increment.
int64_t SqliteTransaction::NextSequence(const std::string& key) {
    int64_t next = MetaInt(key).value_or(0) + 1;
    SetMetaInt(key, next);
    return next;
}

// Has to run before ResetRatings, which sets games to 0 and so empties this selection. The rows
// come in no particular order.
std::vector<RatingRecord> SqliteTransaction::RatingsPlayedThisSeason() {
    std::vector<RatingRecord> out;
    auto q = db_.Query("SELECT account_id, elo, reached_seq, games, has_play_log, log_cost FROM ratings WHERE games > 0");
    while (q.Step()) out.push_back(ReadRating(q));
    return out;
}

// The first result of an account for a season stays. Inserting it again changes nothing, so a
// repeat cannot turn a paid result back into an unpaid one.
void SqliteTransaction::InsertSeasonResult(const SeasonResultRecord& r) {
    db_.Query(
           "INSERT INTO season_results(account_id, season, elo, tier, paid) VALUES (?1, ?2, ?3, ?4, ?5) "
           "ON CONFLICT(account_id, season) DO NOTHING")
        .Bind(1, r.accountId)
        .Bind(2, r.season)
        .Bind(3, int64_t(r.elo))
        .Bind(4, int64_t(r.tier))
        .Bind(5, int64_t(r.paid ? 1 : 0))
        .Run();
}

// Moves every rating towards `start`, whether or not the account played. With start 1500 and 50
// percent, 1620 becomes 1560, and 1381 becomes 1441, as -119 * 50 / 100 gives -59. A second run
// would pull the ratings in again, so it must run once per season; AdvanceMetaInt offers the claim
// for that. reached_seq stays, so ratings made equal keep their earlier order.
void SqliteTransaction::ResetRatings(int start, int carryPercent) {
    // SQLite's integer division truncates toward zero, like the game's arithmetic.
    db_.Query("UPDATE ratings SET elo = ?1 + ((elo - ?1) * ?2) / 100, games = 0")
        .Bind(1, int64_t(start))
        .Bind(2, int64_t(carryPercent))
        .Run();
}

std::optional<SeasonResultRecord> SqliteTransaction::GetSeasonResult(int64_t accountId, int64_t season) {
    auto q = db_.Query("SELECT elo, tier, paid FROM season_results WHERE account_id = ?1 AND season = ?2");
    q.Bind(1, accountId).Bind(2, season);
    if (!q.Step()) return std::nullopt;
    return SeasonResultRecord{accountId, season, int(q.Int(0)), int(q.Int(1)), q.Int(2) != 0};
}

// Sets the flag and moves no currency. Pay out with AddToBalance in the same transaction, so that
// the payment and the flag are kept or lost together.
void SqliteTransaction::MarkSeasonResultPaid(int64_t accountId, int64_t season) {
    db_.Query("UPDATE season_results SET paid = 1 WHERE account_id = ?1 AND season = ?2").Bind(1, accountId).Bind(2, season).Run();
}

// ---------------------------------------------------------------- matches and play logs

int64_t SqliteTransaction::OpenMatch(const MatchRecord& m) {
    // Closes the account's open match of the same kind first; after the insert this statement
    // would close the new match too. The old match ends at the moment the new one opens, and an
    // open match of the other kind is left alone.
    db_.Query("UPDATE matches SET closed_at = ?2, outcome = 'abandoned' WHERE account_id = ?1 AND multiplayer = ?3 AND closed_at IS NULL")
        .Bind(1, m.accountId)
        .Bind(2, m.openedAt)
        .Bind(3, int64_t(m.multiplayer ? 1 : 0))
        .Run();
    // Only what is known at the opening is written. The id, committed record and settled result in
    // `m` are ignored, and the id of the new row is returned.
    db_.Query(
           "INSERT INTO matches(account_id, multiplayer, opponent_id, opponent_elo, opened_at, battle_seed, battle_map, "
           "handed_out_log) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .Bind(1, m.accountId)
        .Bind(2, int64_t(m.multiplayer ? 1 : 0))
        .Bind(3, m.opponentId)
        .Bind(4, int64_t(m.opponentElo))
        .Bind(5, m.openedAt)
        .Bind(6, m.battleSeed)
        .Bind(7, int64_t(m.battleMap))
        .Bind(8, m.handedOutLog)
        .Run();
    return db_.LastInsertId();
}

// Reads a single row, relying on OpenMatch to leave at most one open match per account and kind.
std::optional<MatchRecord> SqliteTransaction::OpenMatchOf(int64_t accountId, bool multiplayer) {
    auto q = db_.Query(
        "SELECT id, multiplayer, opponent_id, opponent_elo, opened_at, battle_seed, battle_map, handed_out_log, committed_record, "
        "settled_result, settled_frames FROM matches WHERE account_id = ?1 AND multiplayer = ?2 AND closed_at IS NULL");
    q.Bind(1, accountId).Bind(2, int64_t(multiplayer ? 1 : 0));
    if (!q.Step()) return std::nullopt;
    MatchRecord m;
    m.id = q.Int(0);
    m.accountId = accountId;
    m.multiplayer = q.Int(1) != 0;
    // NULL stands for an opponent that is not an account and stays an absent optional, so it is
    // never mistaken for account 0.
    if (!q.IsNull(2)) m.opponentId = q.Int(2);
    m.opponentElo = int(q.Int(3));
    m.openedAt = q.Int(4);
    m.battleSeed = q.Int(5);
    m.battleMap = int(q.Int(6));
    m.handedOutLog = q.Text(7);
    m.committedRecord = q.Text(8);
    m.settledResult = q.Text(9);
    m.settledFrames = q.Int(10);
    return m;
}

void SqliteTransaction::CloseMatch(int64_t matchId, int64_t now, const std::string& outcome) {
    db_.Query("UPDATE matches SET closed_at = ?2, outcome = ?3 WHERE id = ?1 AND closed_at IS NULL")
        .Bind(1, matchId)
        .Bind(2, now)
        .Bind(3, outcome)
        .Run();
    // No changed row means the id is unknown or the match was closed before. Throwing instead of
    // returning makes the storage roll back everything done in the transaction, so rewards tied to
    // closing a match cannot be kept twice.
    if (db_.Changes() != 1) throw StorageError("match is not open");
}

// All the conditions sit in the UPDATE, so the check and the write are one step. The first record
// committed to an open match stays; a second attempt changes no row and returns false.
bool SqliteTransaction::CommitMatch(int64_t matchId, const std::string& record) {
    db_.Query("UPDATE matches SET committed_record = ?2 WHERE id = ?1 AND closed_at IS NULL AND committed_record = ''")
        .Bind(1, matchId)
        .Bind(2, record)
        .Run();
    return db_.Changes() == 1;
}

// Has no condition on closed_at, so a result can still be added after the match was closed. A
// repeated call replaces the earlier result, and an unknown id changes nothing.
void SqliteTransaction::SettleMatch(int64_t matchId, const std::string& result, int64_t frames) {
    db_.Query("UPDATE matches SET settled_result = ?2, settled_frames = ?3 WHERE id = ?1")
        .Bind(1, matchId)
        .Bind(2, result)
        .Bind(3, frames)
        .Run();
}

// Keeps one log per account, each replacing the last. The has_play_log and log_cost fields in
// `ratings` describe this log but are not touched here, so the caller has to update them with
// PutRating, or the opponent searches go by the old log.
void SqliteTransaction::StorePlayLog(int64_t accountId, const std::string& log, int64_t now) {
    db_.Query(
           "INSERT INTO play_logs(account_id, log, updated_at) VALUES (?1, ?2, ?3) "
           "ON CONFLICT(account_id) DO UPDATE SET log = excluded.log, updated_at = excluded.updated_at")
        .Bind(1, accountId)
        .Bind(2, log)
        .Bind(3, now)
        .Run();
}

std::optional<std::string> SqliteTransaction::PlayLogOf(int64_t accountId) {
    auto q = db_.Query("SELECT log FROM play_logs WHERE account_id = ?1");
    q.Bind(1, accountId);
    if (!q.Step()) return std::nullopt;
    return q.Text(0);
}

// ---------------------------------------------------------------- identity token nonces, login keys

bool SqliteTransaction::UseTokenNonce(const std::string& nonce, int64_t expiresAt) {
    db_.Query("INSERT INTO used_token_nonces(nonce, expires_at) VALUES (?1, ?2) ON CONFLICT DO NOTHING")
        .Bind(1, nonce)
        .Bind(2, expiresAt)
        .Run();
    return db_.Changes() == 1;
}

// Once its row is gone a nonce counts as new again. `now` must therefore not run ahead of the
// clock by which tokens are judged expired.
void SqliteTransaction::DeleteExpiredTokenNonces(int64_t now) {
    db_.Query("DELETE FROM used_token_nonces WHERE expires_at <= ?1").Bind(1, now).Run();
}

// Collects the whole list before returning, so the caller can go through it and call RekeyLogin
// without changing the table under a running query.
std::vector<std::pair<LoginKind, std::string>> SqliteTransaction::AllLoginKeys() {
    auto q = db_.Query("SELECT kind, login_key FROM logins ORDER BY kind, login_key");
    std::vector<std::pair<LoginKind, std::string>> keys;
    while (q.Step()) keys.emplace_back(LoginKind(q.Int(0)), q.Text(1));
    return keys;
}

// Changes the key in place, so the login keeps its account. There is no conflict clause: a newKey
// already in use for this kind makes the statement fail instead of merging two logins. An oldKey
// that does not exist changes nothing.
void SqliteTransaction::RekeyLogin(LoginKind kind, const std::string& oldKey, const std::string& newKey) {
    db_.Query("UPDATE logins SET login_key = ?3 WHERE kind = ?1 AND login_key = ?2").Bind(1, K(kind)).Bind(2, oldKey).Bind(3, newKey).Run();
}
