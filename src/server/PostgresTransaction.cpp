/*
 * Turns storage calls into prepared SQL statements on one open transaction and converts the
 * returned rows into records. Prepare must have registered the statement table on the connection
 * before Run can pick a statement by name. In a write transaction the first account that Touch,
 * Change or GetAccount meets becomes the owner and is locked; after that, Touch leaves other
 * accounts unlocked while Change locks the account it is given. The lists of locked accounts and
 * keys spare repeated lock requests. Database errors leave as exceptions, so an empty result or
 * false describes the data, not a failed statement.
 */
#include "server/PostgresTransaction.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <pqxx/connection_base>
#include <pqxx/result>

namespace {

// Every statement the store runs, readied once per connection. $n are parameters.
struct Statement {
    // The key that Run is called with. The compiler does not check it, so a misspelt name shows up
    // only when the statement is run.
    const char* name;
    // Parameters are bound by position and columns are read by index, so a change to the order of
    // either must be matched in the methods that use the statement.
    const char* sql;
};
// Statements that return whole accounts or ratings repeat one column order, because ReadAccount
// and ReadRating decode by index. Inserts that may meet an existing row use ON CONFLICT: a plain
// unique violation would abort the whole PostgreSQL transaction, while DO NOTHING reports zero
// affected rows and lets the work go on.
const Statement kStatements[] = {
    {"find_login", "SELECT account_id FROM logins WHERE kind = $1 AND login_key = $2"},
    {"insert_login", "INSERT INTO logins(kind, login_key, account_id) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING"},
    {"move_login",
     "INSERT INTO logins(kind, login_key, account_id) VALUES ($1, $2, $3) "
     "ON CONFLICT(kind, login_key) DO UPDATE SET account_id = excluded.account_id"},
    {"login_of_account", "SELECT login_key FROM logins WHERE account_id = $1 AND kind = $2 ORDER BY login_key LIMIT 1"},
    {"delete_login", "DELETE FROM logins WHERE kind = $1 AND login_key = $2"},
    {"create_account", "INSERT INTO accounts(player_id, created_at) VALUES ($1, $2) RETURNING id"},
    {"get_account", "SELECT id, player_id, display_name, created_at, last_refill_day, banned FROM accounts WHERE id = $1"},
    // Read and locked in one: the first account a write transaction reads is usually its player's.
    {"get_account_locked",
     "SELECT id, player_id, display_name, created_at, last_refill_day, banned FROM accounts WHERE id = $1 FOR NO KEY UPDATE"},
    // NO KEY: rows that refer to the account (ledger, sessions) can still be added meanwhile.
    {"lock_account", "SELECT 1 FROM accounts WHERE id = $1 FOR NO KEY UPDATE"},
    {"lock_key", "SELECT pg_advisory_xact_lock(hashtextextended($1, 0))"},
    {"account_by_player_id", "SELECT id FROM accounts WHERE player_id = $1"},
    {"set_banned", "UPDATE accounts SET banned = $2 WHERE id = $1"},
    {"login_kinds", "SELECT DISTINCT kind FROM logins WHERE account_id = $1 ORDER BY kind"},
    {"set_display_name", "UPDATE accounts SET display_name = $2 WHERE id = $1"},
    {"set_refill_day", "UPDATE accounts SET last_refill_day = $2 WHERE id = $1"},

    {"insert_session", "INSERT INTO sessions(ticket_hash, account_id, expires_at) VALUES ($1, $2, $3)"},
    {"find_session", "SELECT account_id FROM sessions WHERE ticket_hash = $1 AND expires_at > $2"},
    {"session_account",
     "SELECT a.id, a.player_id, a.display_name, a.created_at, a.last_refill_day, a.banned FROM sessions s "
     "JOIN accounts a ON a.id = s.account_id WHERE s.ticket_hash = $1 AND s.expires_at > $2"},
    {"delete_expired_sessions", "DELETE FROM sessions WHERE expires_at <= $1"},
    {"delete_session", "DELETE FROM sessions WHERE ticket_hash = $1"},
    {"delete_sessions_of", "DELETE FROM sessions WHERE account_id = $1"},
    {"live_sessions_of", "SELECT COUNT(*) FROM sessions WHERE account_id = $1 AND expires_at > $2"},
    {"trim_sessions_of",
     "DELETE FROM sessions WHERE account_id = $1 AND ticket_hash <> $3 AND ticket_hash NOT IN "
     "(SELECT ticket_hash FROM sessions WHERE account_id = $1 AND ticket_hash <> $3 "
     "ORDER BY created_seq DESC, expires_at DESC LIMIT $2)"},

    {"balances", "SELECT code, amount FROM balances WHERE account_id = $1"},
    {"balance", "SELECT amount FROM balances WHERE account_id = $1 AND code = $2"},
    {"put_balance",
     "INSERT INTO balances(account_id, code, amount) VALUES ($1, $2, $3) "
     "ON CONFLICT(account_id, code) DO UPDATE SET amount = excluded.amount"},
    {"insert_ledger", "INSERT INTO ledger(account_id, code, delta, balance_after, reason, at) VALUES ($1, $2, $3, $4, $5, $6)"},
    {"ledger", "SELECT code, delta, balance_after, reason, at FROM ledger WHERE account_id = $1 ORDER BY id"},

    {"readonly_data", "SELECT key, value FROM readonly_data WHERE account_id = $1"},
    {"readonly_value", "SELECT value FROM readonly_data WHERE account_id = $1 AND key = $2"},
    {"set_readonly_value",
     "INSERT INTO readonly_data(account_id, key, value) VALUES ($1, $2, $3) "
     "ON CONFLICT(account_id, key) DO UPDATE SET value = excluded.value"},
    {"player_data", "SELECT key, value FROM player_data WHERE account_id = $1"},
    {"set_player_data",
     "INSERT INTO player_data(account_id, key, value) VALUES ($1, $2, $3) "
     "ON CONFLICT(account_id, key) DO UPDATE SET value = excluded.value"},

    {"coupon_redemptions", "SELECT COUNT(*) FROM coupon_redemptions WHERE code = $1"},
    {"insert_stored_coupon",
     "INSERT INTO stored_coupons(code, grants, expires_at, cap, retired) VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING"},
    {"find_stored_coupon", "SELECT code, grants, expires_at, cap, retired FROM stored_coupons WHERE code = $1"},
    {"retire_stored_coupon", "UPDATE stored_coupons SET retired = true WHERE code = $1"},
    {"mark_coupon_redeemed", "INSERT INTO coupon_redemptions(account_id, code, at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING"},

    {"get_rating", "SELECT account_id, elo, reached_seq, games, has_play_log, log_cost FROM ratings WHERE account_id = $1"},
    // The player's own rating, which the transaction may write back: the season's reset of every
    // rating waits for it (and it for the reset) instead of one overwriting the other.
    {"get_rating_for_update",
     "SELECT account_id, elo, reached_seq, games, has_play_log, log_cost FROM ratings WHERE account_id = $1 FOR UPDATE"},
    {"put_rating",
     "INSERT INTO ratings(account_id, elo, reached_seq, games, has_play_log, log_cost) VALUES ($1, $2, $3, $4, $5, $6) "
     "ON CONFLICT(account_id) DO UPDATE SET elo = excluded.elo, reached_seq = excluded.reached_seq, "
     "games = excluded.games, has_play_log = excluded.has_play_log, log_cost = excluded.log_cost"},
    // Both stand on the counts per elo (elo_counts) and the ladder index (elo desc, reached_seq,
    // account_id): the places above a rating are the players of every higher elo, summed from the
    // counts, plus those ahead of it at its own elo, counted in the index. A page of the ladder
    // starts at the elo its first row stands at (found from the counts) and walks the index from
    // there, skipping only rows of that one elo; only the rows returned are joined to their names.
    // Near the top the index alone is quicker than summing the counts.
    {"leaderboard_top",
     "SELECT r.account_id, r.elo, COALESCE(a.display_name, '') FROM (SELECT account_id, elo, reached_seq FROM ratings "
     "ORDER BY elo DESC, reached_seq ASC, account_id ASC LIMIT $2 OFFSET $1) r JOIN accounts a ON a.id = r.account_id "
     "ORDER BY r.elo DESC, r.reached_seq ASC, r.account_id ASC"},
    {"leaderboard",
     "WITH per_elo AS (SELECT elo, SUM(players) AS n FROM elo_counts GROUP BY elo HAVING SUM(players) > 0), "
     "above AS (SELECT elo, SUM(n) OVER (ORDER BY elo DESC) - n AS places FROM per_elo), "
     "start AS (SELECT elo, places FROM above WHERE places <= $1 ORDER BY elo ASC LIMIT 1) "
     "SELECT r.account_id, r.elo, COALESCE(a.display_name, '') FROM start, LATERAL (SELECT account_id, elo, reached_seq "
     "FROM ratings WHERE elo <= start.elo ORDER BY elo DESC, reached_seq ASC, account_id ASC LIMIT $2 OFFSET $1 - start.places) r "
     "JOIN accounts a ON a.id = r.account_id ORDER BY r.elo DESC, r.reached_seq ASC, r.account_id ASC"},
    {"places_above",
     "SELECT COALESCE((SELECT SUM(players) FROM elo_counts WHERE elo > $1), 0)::bigint + "
     "(SELECT COUNT(*) FROM ratings WHERE elo = $1 AND (reached_seq, account_id) < ($2, $3))"},
    {"opponent_above",
     "SELECT account_id, elo, reached_seq, games, has_play_log, log_cost FROM ratings WHERE has_play_log AND "
     "account_id <> $1 AND elo >= $2 ORDER BY elo ASC, reached_seq ASC, account_id ASC LIMIT 1"},
    {"opponent_below",
     "SELECT account_id, elo, reached_seq, games, has_play_log, log_cost FROM ratings WHERE has_play_log AND "
     "account_id <> $1 AND elo < $2 ORDER BY elo DESC, reached_seq ASC, account_id ASC LIMIT 1"},
    {"note_play_log_cost",
     "UPDATE ratings SET log_cost = $2, has_play_log = ($2 > 0 AND has_play_log) WHERE account_id = $1 AND log_cost = -1"},
    {"opponent_above_within",
     "SELECT account_id, elo, reached_seq, games, has_play_log, log_cost FROM ratings WHERE has_play_log AND "
     "account_id <> $1 AND elo >= $2 AND elo <= $3 AND log_cost <= $4 "
     "ORDER BY elo ASC, reached_seq ASC, account_id ASC LIMIT 1"},
    {"opponent_below_within",
     "SELECT account_id, elo, reached_seq, games, has_play_log, log_cost FROM ratings WHERE has_play_log AND "
     "account_id <> $1 AND elo < $2 AND elo >= $3 AND log_cost <= $4 "
     "ORDER BY elo DESC, reached_seq ASC, account_id ASC LIMIT 1"},

    {"meta_int", "SELECT value FROM meta WHERE key = $1"},
    {"set_meta_int", "INSERT INTO meta(key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
    {"advance_meta_int", "UPDATE meta SET value = $3 WHERE key = $1 AND value = $2"},
    {"create_meta_int", "INSERT INTO meta(key, value) VALUES ($1, $2) ON CONFLICT(key) DO NOTHING"},
    {"next_meta_sequence",
     "INSERT INTO meta(key, value) VALUES ($1, 1) ON CONFLICT(key) DO UPDATE SET value = meta.value + 1 RETURNING value"},
    {"next_rating_seq", "SELECT nextval('rating_seq')"},
    {"ratings_played", "SELECT account_id, elo, reached_seq, games, has_play_log, log_cost FROM ratings WHERE games > 0"},
    {"insert_season_result",
     "INSERT INTO season_results(account_id, season, elo, tier, paid) VALUES ($1, $2, $3, $4, $5) "
     "ON CONFLICT(account_id, season) DO NOTHING"},
    // Integer division truncates toward zero, like the game's arithmetic.
    {"reset_ratings", "UPDATE ratings SET elo = $1 + ((elo - $1) * $2) / 100, games = 0"},
    {"get_season_result", "SELECT elo, tier, paid FROM season_results WHERE account_id = $1 AND season = $2"},
    {"mark_season_paid", "UPDATE season_results SET paid = true WHERE account_id = $1 AND season = $2"},

    {"abandon_matches",
     "UPDATE matches SET closed_at = $2, outcome = 'abandoned' WHERE account_id = $1 AND multiplayer = $3 AND closed_at IS NULL"},
    {"open_match",
     "INSERT INTO matches(account_id, multiplayer, opponent_id, opponent_elo, opened_at, battle_seed, battle_map, "
     "handed_out_log) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id"},
    {"open_match_of",
     "SELECT id, multiplayer, opponent_id, opponent_elo, opened_at, battle_seed, battle_map, handed_out_log, committed_record, "
     "settled_result, settled_frames FROM matches WHERE account_id = $1 AND multiplayer = $2 AND closed_at IS NULL"},
    {"close_match", "UPDATE matches SET closed_at = $2, outcome = $3 WHERE id = $1 AND closed_at IS NULL"},
    {"commit_match", "UPDATE matches SET committed_record = $2 WHERE id = $1 AND closed_at IS NULL AND committed_record = ''"},
    {"settle_match", "UPDATE matches SET settled_result = $2, settled_frames = $3 WHERE id = $1"},
    {"store_play_log",
     "INSERT INTO play_logs(account_id, log, updated_at) VALUES ($1, $2, $3) "
     "ON CONFLICT(account_id) DO UPDATE SET log = excluded.log, updated_at = excluded.updated_at"},
    {"play_log_of", "SELECT log FROM play_logs WHERE account_id = $1"},

    {"use_token_nonce", "INSERT INTO used_token_nonces(nonce, expires_at) VALUES ($1, $2) ON CONFLICT DO NOTHING"},
    {"delete_expired_token_nonces", "DELETE FROM used_token_nonces WHERE expires_at <= $1"},
    {"all_login_keys", "SELECT kind, login_key FROM logins ORDER BY kind, login_key"},
    {"rekey_login", "UPDATE logins SET login_key = $3 WHERE kind = $1 AND login_key = $2"},
};

// The number of the enumerator is what the logins table stores, so renumbering LoginKind would
// make existing rows mean another kind.
int K(LoginKind kind) { return int(kind); }

// Pages of the ladder that start above this row are read from the index alone.
constexpr int64_t kLeaderboardTopRows = 1000;

// A parameter that may be SQL NULL, passed as its text or as a null pointer.
class Nullable {
public:
    // The number is turned into text that the object owns; PostgreSQL converts it back to the type
    // of the parameter.
    explicit Nullable(const std::optional<int64_t>& value) : null_(!value), text_(value ? std::to_string(*value) : "") {}
    // The pointer leads into text_, so the object must outlive the statement it is passed to.
    // Callers therefore keep it in a named local.
    const char* get() const { return null_ ? nullptr : text_.c_str(); }

private:
    // Kept apart from text_, whose c_str() is never a null pointer and so could not stand for SQL
    // NULL.
    bool null_;
    std::string text_;
};

// Throws on SQL NULL, so columns that may be NULL are tested with is_null() before they come here.
int64_t I(const pqxx::field& f) { return f.as<int64_t>(); }

// Expects id, player_id, display_name, created_at, last_refill_day, banned, in that order.
// get_account, get_account_locked and session_account share it and have to change together.
AccountRecord ReadAccount(const pqxx::row& r) {
    AccountRecord a;
    a.id = I(r[0]);
    a.playerId = r[1].as<std::string>();
    // An account without a name keeps displayName unset; LeaderboardEntryOf later shows it as an
    // empty string.
    if (!r[2].is_null()) a.displayName = r[2].as<std::string>();
    a.createdAt = I(r[3]);
    a.lastRefillDay = I(r[4]);
    a.banned = r[5].as<bool>();
    return a;
}

// Expects account_id, elo, reached_seq, games, has_play_log, log_cost, in that order. The rating
// reads, the four opponent searches and ratings_played all decode through here, so a new column
// belongs at the same place in each of them.
RatingRecord ReadRating(const pqxx::row& r) {
    RatingRecord out;
    out.accountId = I(r[0]);
    out.elo = int(I(r[1]));
    out.reachedSeq = I(r[2]);
    out.gamesThisSeason = I(r[3]);
    out.hasPlayLog = r[4].as<bool>();
    out.logCost = int(I(r[5]));
    return out;
}
}  // namespace

// PostgreSQL keeps prepared statements per session, so a connection opened to replace a lost one
// needs this call again before its first transaction.
void PostgresTransaction::Prepare(pqxx::connection_base& connection) {
    for (const Statement& s : kStatements) connection.prepare(s.name, s.sql);
}

template <typename... Args>
pqxx::result PostgresTransaction::Run(const char* statement, Args&&... args) {
    // Arguments fill $1, $2 and so on in the order given. A failing statement throws, so callers
    // only have to tell rows from no rows.
    return tx_.exec_prepared(statement, std::forward<Args>(args)...);
}

// Called before reads of a player's rows. Only the first account of a write transaction is locked
// by it, so looking at other players afterwards does not make their transactions wait.
void PostgresTransaction::Touch(int64_t accountId) {
    if (writing_ && !owner_) Change(accountId);
}

// Called before writes to a player's rows. The lock lasts until the transaction ends, so what is
// read after this call stays current for other code that takes the same lock.
void PostgresTransaction::Change(int64_t accountId) {
    if (!writing_) return;
    // A transaction handles few accounts, so a linear search is enough to save the extra round
    // trip to the database.
    if (std::find(locked_.begin(), locked_.end(), accountId) != locked_.end()) return;
    // Run comes before Locked so that an account is noted only once the database has granted the
    // lock. An id without a row locks nothing but is noted all the same.
    Run("lock_account", accountId);
    Locked(accountId);
}

// Only the first account becomes the owner. After locking account 7 and then 9, the owner is still
// 7 and both are in locked_.
void PostgresTransaction::Locked(int64_t accountId) {
    if (!owner_) owner_ = accountId;
    locked_.push_back(accountId);
}

// For rules that no single row can guard, such as a count over many rows. The key is hashed to 64
// bits, so two keys with equal hashes merely wait for each other. The lock is released when the
// transaction ends, and read transactions do not take it.
void PostgresTransaction::LockKey(const std::string& key) {
    if (!writing_ || std::find(lockedKeys_.begin(), lockedKeys_.end(), key) != lockedKeys_.end()) return;
    Run("lock_key", key);
    lockedKeys_.push_back(key);
}

// ---------------------------------------------------------------- accounts and logins

std::optional<int64_t> PostgresTransaction::FindLogin(LoginKind kind, const std::string& key) {
    // No account lock is taken, as the account is unknown until the row is found. In a write
    // transaction the next call that names the account takes it.
    auto r = Run("find_login", K(kind), key);
    if (r.empty()) return std::nullopt;
    return I(r[0][0]);
}

// False means the kind and key are already linked, possibly to this same account; the existing
// link stays as it was. MoveLogin is the call that replaces it.
bool PostgresTransaction::InsertLogin(LoginKind kind, const std::string& key, int64_t accountId) {
    Change(accountId);
    return Run("insert_login", K(kind), key, accountId).affected_rows() == 1;
}

// Creates the link or points an existing one at this account, so unlike InsertLogin it has no
// refusal to report. The account locked is the one receiving the login.
void PostgresTransaction::MoveLogin(LoginKind kind, const std::string& key, int64_t accountId) {
    Change(accountId);
    Run("move_login", K(kind), key, accountId);
}

// An account may have several logins of one kind; the lowest key is returned, so repeated calls
// give the same answer while the logins are unchanged.
std::optional<std::string> PostgresTransaction::LoginOfAccount(LoginKind kind, int64_t accountId) {
    Touch(accountId);
    auto r = Run("login_of_account", accountId, K(kind));
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::string>();
}

void PostgresTransaction::DeleteLogin(LoginKind kind, const std::string& key) { Run("delete_login", K(kind), key); }

// The first row can be read without a check: this INSERT has no conflict clause, so it either
// returns the new id or throws.
int64_t PostgresTransaction::CreateAccount(const std::string& playerId, int64_t now) {
    return I(Run("create_account", playerId, now)[0][0]);
}

std::optional<AccountRecord> PostgresTransaction::GetAccount(int64_t accountId) {
    // The first account of a write transaction is read and locked by one statement. A plain read
    // followed by a lock could return values that another transaction changed while this one
    // waited.
    const bool lock = writing_ && !owner_;
    auto r = Run(lock ? "get_account_locked" : "get_account", accountId);
    // Done before the check for an empty result, so an id without a row counts as locked here just
    // as it does in Change.
    if (lock) Locked(accountId);
    if (r.empty()) return std::nullopt;
    return ReadAccount(r[0]);
}

// A session is valid strictly before its expiry: with expires_at 100 it is found at 99 and not at
// 100. The account comes back unlocked, even in a write transaction.
std::optional<AccountRecord> PostgresTransaction::SessionAccount(const std::string& ticketHash, int64_t now) {
    auto r = Run("session_account", ticketHash, now);
    if (r.empty()) return std::nullopt;
    return ReadAccount(r[0]);
}

std::optional<int64_t> PostgresTransaction::FindAccountByPlayerId(const std::string& playerId) {
    auto r = Run("account_by_player_id", playerId);
    if (r.empty()) return std::nullopt;
    return I(r[0][0]);
}

void PostgresTransaction::SetBanned(int64_t accountId, bool banned) {
    // The account lock makes the change wait for a running transaction of the same player. An
    // unknown id updates no row and is not reported.
    Change(accountId);
    Run("set_banned", accountId, banned);
}

std::vector<LoginKind> PostgresTransaction::LoginKindsOf(int64_t accountId) {
    Touch(accountId);
    std::vector<LoginKind> kinds;
    for (const auto& row : Run("login_kinds", accountId)) kinds.push_back(LoginKind(I(row[0])));
    return kinds;
}

void PostgresTransaction::SetDisplayName(int64_t accountId, const std::string& name) {
    Change(accountId);
    Run("set_display_name", accountId, name);
}

void PostgresTransaction::SetLastRefillDay(int64_t accountId, int64_t day) {
    Change(accountId);
    Run("set_refill_day", accountId, day);
}

// ---------------------------------------------------------------- sessions

void PostgresTransaction::InsertSession(const std::string& ticketHash, int64_t accountId, int64_t expiresAt) {
    // With the account locked, a login cannot slip a new session in between the steps of another
    // transaction that is deleting or trimming this player's sessions.
    Change(accountId);
    Run("insert_session", ticketHash, accountId, expiresAt);
}

std::optional<int64_t> PostgresTransaction::FindSession(const std::string& ticketHash, int64_t now) {
    auto r = Run("find_session", ticketHash, now);
    if (r.empty()) return std::nullopt;
    return I(r[0][0]);
}

// Removes expiries up to and including now, exactly the rows that the session lookups already
// refuse, so the cleanup never ends a session that is still valid.
void PostgresTransaction::DeleteExpiredSessions(int64_t now) { Run("delete_expired_sessions", now); }

void PostgresTransaction::DeleteSession(const std::string& ticketHash) { Run("delete_session", ticketHash); }

int64_t PostgresTransaction::DeleteSessionsOf(int64_t accountId) {
    Change(accountId);
    return int64_t(Run("delete_sessions_of", accountId).affected_rows());
}

int64_t PostgresTransaction::LiveSessionsOf(int64_t accountId, int64_t now) {
    Touch(accountId);
    // COUNT returns one row even when nothing matches, so the first field can be read without
    // testing for an empty result.
    return I(Run("live_sessions_of", accountId, now)[0][0]);
}

// Keeps the current session and the newest others, by created_seq, up to `keep` in total. With
// keep 3 the limit is 2, so the current session and two more remain. With keep 0 the limit is held
// at 0, because PostgreSQL rejects a negative LIMIT, and the current session still survives.
void PostgresTransaction::TrimSessionsOf(int64_t accountId, const std::string& currentTicketHash, int64_t keep) {
    Change(accountId);
    Run("trim_sessions_of", accountId, std::max<int64_t>(0, keep - 1), currentTicketHash);
}

// ---------------------------------------------------------------- currencies

std::map<std::string, int64_t> PostgresTransaction::Balances(int64_t accountId) {
    // Currencies the player has never held have no row and are missing from the map, whereas
    // Balance reports them as 0.
    Touch(accountId);
    std::map<std::string, int64_t> out;
    for (const auto& row : Run("balances", accountId)) out[row[0].as<std::string>()] = I(row[1]);
    return out;
}

int64_t PostgresTransaction::Balance(int64_t accountId, const std::string& code) {
    Touch(accountId);
    auto r = Run("balance", accountId, code);
    return r.empty() ? 0 : I(r[0][0]);
}

int64_t PostgresTransaction::AddToBalance(int64_t accountId, const std::string& code, int64_t delta, const std::string& reason,
                                          int64_t now) {
    // The lock must come before the read. With 100 in the account and two spends of 80 at once,
    // both could otherwise read 100 and write 20. Locked, the second one reads 20, arrives at -60
    // and throws.
    Change(accountId);
    int64_t after = Balance(accountId, code) + delta;
    // Thrown before either write, so this call leaves no trace of its own. A result of exactly 0
    // is allowed.
    if (after < 0) throw StorageError("balance of " + code + " would go below zero");
    // The balance and its ledger entry go into the same transaction, so they are committed or
    // rolled back together and balance_after agrees with the stored amount.
    Run("put_balance", accountId, code, after);
    Run("insert_ledger", accountId, code, delta, after, reason, now);
    return after;
}

std::vector<LedgerEntry> PostgresTransaction::Ledger(int64_t accountId) {
    // Entries come back in the order of their ids, not of their `at` times, which are supplied by
    // callers.
    Touch(accountId);
    std::vector<LedgerEntry> out;
    for (const auto& row : Run("ledger", accountId))
        out.push_back({accountId, row[0].as<std::string>(), I(row[1]), I(row[2]), row[3].as<std::string>(), I(row[4])});
    return out;
}

// ---------------------------------------------------------------- player data

std::map<std::string, std::string> PostgresTransaction::ReadOnlyData(int64_t accountId) {
    Touch(accountId);
    std::map<std::string, std::string> out;
    for (const auto& row : Run("readonly_data", accountId)) out[row[0].as<std::string>()] = row[1].as<std::string>();
    return out;
}

std::optional<std::string> PostgresTransaction::ReadOnlyValue(int64_t accountId, const std::string& key) {
    Touch(accountId);
    auto r = Run("readonly_value", accountId, key);
    // A missing key gives no value, which keeps it distinct from a key stored with an empty
    // string.
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::string>();
}

void PostgresTransaction::SetReadOnlyValue(int64_t accountId, const std::string& key, const std::string& value) {
    Change(accountId);
    Run("set_readonly_value", accountId, key, value);
}

std::map<std::string, std::string> PostgresTransaction::PlayerData(int64_t accountId) {
    Touch(accountId);
    std::map<std::string, std::string> out;
    for (const auto& row : Run("player_data", accountId)) out[row[0].as<std::string>()] = row[1].as<std::string>();
    return out;
}

void PostgresTransaction::SetPlayerData(int64_t accountId, const std::string& key, const std::string& value) {
    // Player data has its own table, so a key written here never replaces a read-only value of the
    // same name.
    Change(accountId);
    Run("set_player_data", accountId, key, value);
}

// ---------------------------------------------------------------- coupons

// Counted under the code's lock, so that two players redeeming a capped code at once never both
// take its last place.
int64_t PostgresTransaction::CouponRedemptions(const std::string& code) {
    // The lock is a statement of its own because, under READ COMMITTED, the count that follows
    // then sees what the previous holder committed. It is held to the end of the transaction, so
    // call this before MarkCouponRedeemed, in the same write transaction.
    LockKey("coupon:" + code);
    return I(Run("coupon_redemptions", code)[0][0]);
}

// False means the code already exists; the stored coupon then keeps its grants, expiry, cap and
// retired flag.
bool PostgresTransaction::InsertStoredCoupon(const StoredCoupon& coupon) {
    nlohmann::json grants = coupon.grants;
    // Named locals, because the pointers from get() must stay valid until Run returns. An unset
    // expiry or cap is stored as NULL.
    Nullable expires(coupon.expiresAt), cap(coupon.cap);
    return Run("insert_stored_coupon", coupon.code, grants.dump(), expires.get(), cap.get(), coupon.retired).affected_rows() == 1;
}

// Retired and expired coupons are returned as well; the caller has to look at the fields before
// granting anything.
std::optional<StoredCoupon> PostgresTransaction::FindStoredCoupon(const std::string& code) {
    auto r = Run("find_stored_coupon", code);
    if (r.empty()) return std::nullopt;
    StoredCoupon c;
    c.code = r[0][0].as<std::string>();
    // With exceptions switched off, unreadable text gives a value that is not an object, and the
    // coupon comes back with empty grants instead of failing the transaction.
    nlohmann::json grants = nlohmann::json::parse(r[0][1].as<std::string>(), nullptr, false);
    // Only whole-number amounts are taken over: {"gold": 5, "gems": 1.5} yields gold 5 and nothing
    // for gems.
    if (grants.is_object())
        for (const auto& [currency, amount] : grants.items())
            if (amount.is_number_integer()) c.grants[currency] = amount.get<int64_t>();
    if (!r[0][2].is_null()) c.expiresAt = I(r[0][2]);
    if (!r[0][3].is_null()) c.cap = I(r[0][3]);
    c.retired = r[0][4].as<bool>();
    return c;
}

bool PostgresTransaction::RetireStoredCoupon(const std::string& code) {
    // The same lock as in CouponRedemptions, so retiring waits for a redemption that has already
    // counted under it. The result tells whether the code exists; retiring it a second time also
    // returns true.
    LockKey("coupon:" + code);
    return Run("retire_stored_coupon", code).affected_rows() == 1;
}

bool PostgresTransaction::MarkCouponRedeemed(int64_t accountId, const std::string& code, int64_t now) {
    Change(accountId);
    // False means this account has redeemed the code before. The insert decides, so no separate
    // check is needed, and the transaction remains usable.
    return Run("mark_coupon_redeemed", accountId, code, now).affected_rows() == 1;
}

// ---------------------------------------------------------------- ratings and ladder

std::optional<RatingRecord> PostgresTransaction::GetRating(int64_t accountId) {
    // Touch goes first because it may make this account the owner, and the choice of statement
    // below depends on that.
    Touch(accountId);
    auto r = Run(Owns(accountId) ? "get_rating_for_update" : "get_rating", accountId);
    if (r.empty()) return std::nullopt;
    return ReadRating(r[0]);
}

// Overwrites every rating column listed, so start from the record GetRating returned in this
// transaction and change only what is needed; a field left at its default would replace the stored
// value.
void PostgresTransaction::PutRating(const RatingRecord& r) {
    Change(r.accountId);
    Run("put_rating", r.accountId, r.elo, r.reachedSeq, r.gamesThisSeason, r.hasPlayLog, r.logCost);
}

std::vector<LeaderboardEntry> PostgresTransaction::Leaderboard(int64_t offset, int64_t count) {
    // Ranks are counted, not read: out.size() is the number of rows already added, so offset 20
    // gives ranks 21, 22 and so on.
    std::vector<LeaderboardEntry> out;
    // Offset 999 still walks the index, 1000 uses the counts. With 600 players at 1500, 900 at
    // 1400 and 50 at 1300, the places above are 0, 600 and 1500. For offset 1000 the page
    // therefore starts at 1400, the lowest elo with at most 1000 places above it, and skips 1000 -
    // 600 = 400 rows.
    for (const auto& row : Run(offset < kLeaderboardTopRows ? "leaderboard_top" : "leaderboard", offset, count))
        out.push_back({offset + int64_t(out.size()) + 1, I(row[0]), row[2].as<std::string>(), int(I(row[1]))});
    return out;
}

std::optional<LeaderboardEntry> PostgresTransaction::LeaderboardEntryOf(int64_t accountId) {
    auto rating = GetRating(accountId);
    auto account = GetAccount(accountId);
    if (!rating || !account) return std::nullopt;
    // Ties are ordered by reached_seq and then account id, as in Leaderboard, so both agree on the
    // rank. With 10 players at higher elos and 2 ahead at the same elo, 12 places are above and
    // the rank is 13.
    int64_t above = I(Run("places_above", rating->elo, rating->reachedSeq, accountId)[0][0]);
    return LeaderboardEntry{above + 1, accountId, account->displayName.value_or(""), rating->elo};
}

std::optional<RatingRecord> PostgresTransaction::ClosestOpponent(int64_t self, int elo) {
    std::optional<RatingRecord> above, below;
    // Looks for the nearest rating on each side, leaving out the player and ratings without a play
    // log. An equal elo counts as above, at distance 0. For elo 1500 with 1540 above and 1470
    // below, the distances are 40 and 30, so the lower one is returned.
    if (auto r = Run("opponent_above", self, elo); !r.empty()) above = ReadRating(r[0]);
    if (auto r = Run("opponent_below", self, elo); !r.empty()) below = ReadRating(r[0]);
    if (!above) return below;
    if (!below) return above;
    return (above->elo - elo) <= (elo - below->elo) ? above : below;  // a tie goes to the higher rating
}

// The cost is stored only while log_cost is still -1, so a cost already noted is not overwritten.
// A cost of 0 or less also clears has_play_log, which takes the rating out of the opponent
// searches.
void PostgresTransaction::NotePlayLogCost(int64_t accountId, int cost) { Run("note_play_log_cost", accountId, cost); }

// Both ends of the window count: elo 1500 with window 100 accepts 1400 to 1600. A log whose cost
// is still -1 passes any maxCost of 0 or more, so the caller may receive an opponent whose cost
// has not been noted yet.
std::optional<RatingRecord> PostgresTransaction::ClosestOpponentWithin(int64_t self, int elo, int window, int maxCost) {
    std::optional<RatingRecord> above, below;
    if (auto r = Run("opponent_above_within", self, elo, elo + window, maxCost); !r.empty()) above = ReadRating(r[0]);
    if (auto r = Run("opponent_below_within", self, elo, elo - window, maxCost); !r.empty()) below = ReadRating(r[0]);
    if (!above) return below;
    if (!below) return above;
    return (above->elo - elo) <= (elo - below->elo) ? above : below;
}

// ---------------------------------------------------------------- seasons

std::optional<int64_t> PostgresTransaction::MetaInt(const std::string& key) {
    auto r = Run("meta_int", key);
    if (r.empty()) return std::nullopt;
    return I(r[0][0]);
}

// Overwrites whatever is there. Where several servers may move the same value, AdvanceMetaInt
// tells which of them did it.
void PostgresTransaction::SetMetaInt(const std::string& key, int64_t value) { Run("set_meta_int", key, value); }

// The row's lock decides: a transaction that moved the value first holds it until it commits,
// and the statement then finds the value changed (or the row there) and changes nothing.
bool PostgresTransaction::AdvanceMetaInt(const std::string& key, std::optional<int64_t> from, int64_t to) {
    // No `from` means the key is expected to be absent, so creating the row is the step that only
    // one caller can win.
    if (!from) return Run("create_meta_int", key, to).affected_rows() == 1;
    // If two servers both advance 4 to 5, the second waits for the first to commit, tests the
    // value again, finds 5 instead of 4 and returns false.
    return Run("advance_meta_int", key, *from, to).affected_rows() == 1;
}

// The rating order is drawn from a database sequence, which every server shares without making
// their transactions wait for each other (numbers of transactions that roll back are skipped).
int64_t PostgresTransaction::NextSequence(const std::string& key) {
    if (key == "rating_seq") return I(Run("next_rating_seq")[0][0]);
    // Other keys count in the meta table, starting at 1. The row stays locked until the
    // transaction ends, so callers of one key wait for each other, and a number that is rolled
    // back is given out again.
    return I(Run("next_meta_sequence", key)[0][0]);
}

std::vector<RatingRecord> PostgresTransaction::RatingsPlayedThisSeason() {
    std::vector<RatingRecord> out;
    // Reads ratings with at least one game this season. ResetRatings sets the games to 0, so
    // season results have to be collected before it runs.
    for (const auto& row : Run("ratings_played")) out.push_back(ReadRating(row));
    return out;
}

void PostgresTransaction::InsertSeasonResult(const SeasonResultRecord& r) {
    // An existing result for the account and season is kept, including its paid flag, so repeating
    // the call cannot turn a paid result back into an unpaid one.
    Run("insert_season_result", r.accountId, r.season, r.elo, r.tier, r.paid);
}

// Moves every rating toward `start`, keeping carryPercent of the distance. With start 1000 and 50
// percent, 1501 becomes 1000 + 25050 / 100 = 1250, and 801 becomes 1000 - 99 = 901. reached_seq is
// left alone, so it still orders ratings that end up equal.
void PostgresTransaction::ResetRatings(int start, int carryPercent) { Run("reset_ratings", start, carryPercent); }

std::optional<SeasonResultRecord> PostgresTransaction::GetSeasonResult(int64_t accountId, int64_t season) {
    // In a write transaction that starts with this player, the lock taken here lasts through
    // MarkSeasonResultPaid, so two claims cannot both see the result as unpaid.
    Touch(accountId);
    auto r = Run("get_season_result", accountId, season);
    if (r.empty()) return std::nullopt;
    return SeasonResultRecord{accountId, season, int(I(r[0][0])), int(I(r[0][1])), r[0][2].as<bool>()};
}

void PostgresTransaction::MarkSeasonResultPaid(int64_t accountId, int64_t season) {
    Change(accountId);
    Run("mark_season_paid", accountId, season);
}

// ---------------------------------------------------------------- matches and play logs

int64_t PostgresTransaction::OpenMatch(const MatchRecord& m) {
    Change(m.accountId);
    // Must run before the insert, or it would close the new match too. It leaves at most this one
    // match open in the mode, which is what OpenMatchOf relies on; the player's open match in the
    // other mode is not touched.
    Run("abandon_matches", m.accountId, m.openedAt, m.multiplayer);
    // An unset opponent is stored as NULL. The local keeps the text alive until the insert below
    // has run.
    Nullable opponent(m.opponentId);
    return I(Run("open_match", m.accountId, m.multiplayer, opponent.get(), m.opponentElo, m.openedAt, m.battleSeed, m.battleMap,
                 m.handedOutLog)[0][0]);
}

std::optional<MatchRecord> PostgresTransaction::OpenMatchOf(int64_t accountId, bool multiplayer) {
    Touch(accountId);
    auto r = Run("open_match_of", accountId, multiplayer);
    if (r.empty()) return std::nullopt;
    MatchRecord m;
    m.id = I(r[0][0]);
    m.accountId = accountId;
    m.multiplayer = r[0][1].as<bool>();
    // NULL leaves opponentId unset, the counterpart of what OpenMatch stores.
    if (!r[0][2].is_null()) m.opponentId = I(r[0][2]);
    m.opponentElo = int(I(r[0][3]));
    m.openedAt = I(r[0][4]);
    m.battleSeed = I(r[0][5]);
    m.battleMap = int(I(r[0][6]));
    m.handedOutLog = r[0][7].as<std::string>();
    // An empty string means that no record has been committed yet; CommitMatch tests for the same
    // value.
    m.committedRecord = r[0][8].as<std::string>();
    m.settledResult = r[0][9].as<std::string>();
    m.settledFrames = I(r[0][10]);
    return m;
}

void PostgresTransaction::CloseMatch(int64_t matchId, int64_t now, const std::string& outcome) {
    // The update matches open matches only, so an outcome is set once. An unknown id or a match
    // already closed or abandoned throws.
    if (Run("close_match", matchId, now, outcome).affected_rows() != 1) throw StorageError("match is not open");
}

// The first record wins. False means the match is closed, unknown or already has a record. An
// empty record would leave the match looking uncommitted.
bool PostgresTransaction::CommitMatch(int64_t matchId, const std::string& record) {
    return Run("commit_match", matchId, record).affected_rows() == 1;
}

void PostgresTransaction::SettleMatch(int64_t matchId, const std::string& result, int64_t frames) {
    // Has no condition on the match being open or unsettled: a repeated call replaces the earlier
    // result, and an unknown id changes nothing.
    Run("settle_match", matchId, result, frames);
}

// Keeps one log per account, the latest. The has_play_log and log_cost columns that the opponent
// searches use are in ratings and have to be written separately with PutRating.
void PostgresTransaction::StorePlayLog(int64_t accountId, const std::string& log, int64_t now) {
    Change(accountId);
    Run("store_play_log", accountId, log, now);
}

std::optional<std::string> PostgresTransaction::PlayLogOf(int64_t accountId) {
    // In a write transaction, touch the player's own account before reading an opponent's log;
    // otherwise the opponent would become the owner and be locked.
    Touch(accountId);
    auto r = Run("play_log_of", accountId);
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::string>();
}

// True for the first use only. A second insert of the same nonce waits for the first transaction:
// it returns false if that one commits, and true if it rolls back.
bool PostgresTransaction::UseTokenNonce(const std::string& nonce, int64_t expiresAt) {
    return Run("use_token_nonce", nonce, expiresAt).affected_rows() == 1;
}

// Once its row is gone a nonce would be accepted again, so `now` must not run ahead of the clock
// by which the tokens themselves expire.
void PostgresTransaction::DeleteExpiredTokenNonces(int64_t now) { Run("delete_expired_token_nonces", now); }

std::vector<std::pair<LoginKind, std::string>> PostgresTransaction::AllLoginKeys() {
    std::vector<std::pair<LoginKind, std::string>> keys;
    // Copies the whole table into memory, so the caller can go through the list and call
    // RekeyLogin without disturbing the iteration.
    for (const auto& row : Run("all_login_keys")) keys.emplace_back(LoginKind(I(row[0])), row[1].as<std::string>());
    return keys;
}

// An old key that is absent changes nothing. A new key already in use for this kind breaks the
// uniqueness of kind and key, and the statement throws.
void PostgresTransaction::RekeyLogin(LoginKind kind, const std::string& oldKey, const std::string& newKey) {
    Run("rekey_login", K(kind), oldKey, newKey);
}
