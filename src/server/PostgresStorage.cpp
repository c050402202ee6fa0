#include "server/PostgresStorage.h"

#include <libpq-fe.h>
#include <chrono>
#include <pqxx/connection>
#include <pqxx/except>
#include <pqxx/nontransaction>
#include <pqxx/transaction>
#include <random>
#include <thread>

#include "platform/Log.h"
#include "server/PostgresTransaction.h"

namespace {

// Each entry moves the schema from version i to i + 1.
const char* kMigrations[] = {
    R"SQL(
CREATE TABLE accounts(id BIGSERIAL PRIMARY KEY, player_id TEXT NOT NULL UNIQUE, display_name TEXT,
    created_at BIGINT NOT NULL, last_refill_day BIGINT NOT NULL DEFAULT -1, banned BOOLEAN NOT NULL DEFAULT false);
CREATE TABLE logins(kind INTEGER NOT NULL, login_key TEXT NOT NULL, account_id BIGINT NOT NULL REFERENCES accounts(id),
    PRIMARY KEY(kind, login_key));
CREATE INDEX logins_account ON logins(account_id, kind);
CREATE TABLE sessions(ticket_hash TEXT PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES accounts(id),
    expires_at BIGINT NOT NULL);
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE INDEX sessions_account ON sessions(account_id);
CREATE TABLE balances(account_id BIGINT NOT NULL REFERENCES accounts(id), code TEXT NOT NULL,
    amount BIGINT NOT NULL CHECK(amount >= 0), PRIMARY KEY(account_id, code));
CREATE TABLE ledger(id BIGSERIAL PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES accounts(id), code TEXT NOT NULL,
    delta BIGINT NOT NULL, balance_after BIGINT NOT NULL CHECK(balance_after >= 0), reason TEXT NOT NULL, at BIGINT NOT NULL);
CREATE INDEX ledger_account ON ledger(account_id, id);
CREATE TABLE readonly_data(account_id BIGINT NOT NULL REFERENCES accounts(id), key TEXT NOT NULL, value TEXT NOT NULL,
    PRIMARY KEY(account_id, key));
CREATE TABLE player_data(account_id BIGINT NOT NULL REFERENCES accounts(id), key TEXT NOT NULL, value TEXT NOT NULL,
    PRIMARY KEY(account_id, key));
CREATE TABLE coupon_redemptions(account_id BIGINT NOT NULL REFERENCES accounts(id), code TEXT NOT NULL, at BIGINT NOT NULL,
    PRIMARY KEY(account_id, code));
CREATE INDEX coupon_redemptions_code ON coupon_redemptions(code);
CREATE TABLE stored_coupons(code TEXT PRIMARY KEY, grants TEXT NOT NULL, expires_at BIGINT, cap BIGINT,
    retired BOOLEAN NOT NULL DEFAULT false);
CREATE TABLE ratings(account_id BIGINT PRIMARY KEY REFERENCES accounts(id), elo INTEGER NOT NULL, reached_seq BIGINT NOT NULL,
    games BIGINT NOT NULL DEFAULT 0, has_play_log BOOLEAN NOT NULL DEFAULT false);
CREATE INDEX ratings_ladder ON ratings(elo DESC, reached_seq ASC, account_id ASC);
CREATE INDEX ratings_matchmaking ON ratings(elo, reached_seq, account_id) WHERE has_play_log;
CREATE SEQUENCE rating_seq;
CREATE TABLE season_results(account_id BIGINT NOT NULL REFERENCES accounts(id), season BIGINT NOT NULL, elo INTEGER NOT NULL,
    tier INTEGER NOT NULL, paid BOOLEAN NOT NULL DEFAULT false, PRIMARY KEY(account_id, season));
CREATE TABLE matches(id BIGSERIAL PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES accounts(id),
    multiplayer BOOLEAN NOT NULL, opponent_id BIGINT, opponent_elo INTEGER NOT NULL, opened_at BIGINT NOT NULL,
    closed_at BIGINT, outcome TEXT, battle_seed BIGINT NOT NULL DEFAULT -1, battle_map INTEGER NOT NULL DEFAULT 0,
    handed_out_log TEXT NOT NULL DEFAULT '');
CREATE UNIQUE INDEX matches_open ON matches(account_id) WHERE closed_at IS NULL;
CREATE TABLE play_logs(account_id BIGINT PRIMARY KEY REFERENCES accounts(id), log TEXT NOT NULL, updated_at BIGINT NOT NULL);
-- rate-limit buckets are short-lived: kept out of the journal (lost in a crash, which only refills them)
CREATE UNLOGGED TABLE rate_buckets(key TEXT PRIMARY KEY, tokens DOUBLE PRECISION NOT NULL, at DOUBLE PRECISION NOT NULL);
)SQL",
    // Version 2: nonces of identity tokens already used, kept until the token expires.
    R"SQL(
CREATE TABLE IF NOT EXISTS used_token_nonces(nonce TEXT PRIMARY KEY, expires_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS used_token_nonces_expiry ON used_token_nonces(expires_at);
)SQL",
    // Version 3: how many ratings stand at each elo, kept by triggers in the transaction that
    // changes them, so that a place on the ladder is a sum over a few thousand counts instead of a
    // count over every rating. Each elo's count is split into 16 shards (by account) so that
    // players at the same elo seldom wait for each other's count.
    R"SQL(
CREATE TABLE elo_counts(elo INTEGER NOT NULL, shard INTEGER NOT NULL, players BIGINT NOT NULL, PRIMARY KEY(elo, shard));
INSERT INTO elo_counts(elo, shard, players) SELECT elo, (account_id % 16)::int, COUNT(*) FROM ratings GROUP BY 1, 2;
CREATE FUNCTION elo_counts_follow() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    -- the net change per count, applied in one order so that two transactions lock counts alike
    IF TG_OP = 'INSERT' THEN
        INSERT INTO elo_counts AS c(elo, shard, players)
        SELECT elo, (account_id % 16)::int, COUNT(*) FROM new_rows GROUP BY 1, 2 ORDER BY 1, 2
        ON CONFLICT(elo, shard) DO UPDATE SET players = c.players + excluded.players;
    ELSIF TG_OP = 'UPDATE' THEN
        INSERT INTO elo_counts AS c(elo, shard, players)
        SELECT elo, shard, SUM(n) FROM (SELECT elo, (account_id % 16)::int AS shard, 1 AS n FROM new_rows
                                        UNION ALL SELECT elo, (account_id % 16)::int, -1 FROM old_rows) d
        GROUP BY 1, 2 HAVING SUM(n) <> 0 ORDER BY 1, 2
        ON CONFLICT(elo, shard) DO UPDATE SET players = c.players + excluded.players;
    ELSE
        INSERT INTO elo_counts AS c(elo, shard, players)
        SELECT elo, (account_id % 16)::int, -COUNT(*) FROM old_rows GROUP BY 1, 2 ORDER BY 1, 2
        ON CONFLICT(elo, shard) DO UPDATE SET players = c.players + excluded.players;
    END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER ratings_counted_in AFTER INSERT ON ratings REFERENCING NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION elo_counts_follow();
CREATE TRIGGER ratings_counted_over AFTER UPDATE ON ratings REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION elo_counts_follow();
CREATE TRIGGER ratings_counted_out AFTER DELETE ON ratings REFERENCING OLD TABLE AS old_rows
    FOR EACH STATEMENT EXECUTE FUNCTION elo_counts_follow();
)SQL",
    // Version 4: the order in which sessions were opened, so that the oldest of an account's
    // sessions is the one a sign-in beyond the cap ends (0 for sessions opened before).
    R"SQL(
CREATE SEQUENCE session_seq;
ALTER TABLE sessions ADD COLUMN created_seq BIGINT NOT NULL DEFAULT 0;
ALTER TABLE sessions ALTER COLUMN created_seq SET DEFAULT nextval('session_seq');
)SQL",
    // Version 5: a match per account and kind, the deployment a player committed with it and the
    // battle the server fought from that commit; the cost each stored play log places, which
    // matchmaking prefers within reach of the player (-1: not known yet).
    R"SQL(
ALTER TABLE matches ADD COLUMN IF NOT EXISTS committed_record TEXT NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS settled_result TEXT NOT NULL DEFAULT '',
    ADD COLUMN IF NOT EXISTS settled_frames BIGINT NOT NULL DEFAULT -1;
DROP INDEX IF EXISTS matches_open;
CREATE UNIQUE INDEX IF NOT EXISTS matches_open_kind ON matches(account_id, multiplayer) WHERE closed_at IS NULL;
ALTER TABLE ratings ADD COLUMN IF NOT EXISTS log_cost INTEGER NOT NULL DEFAULT -1;
CREATE INDEX IF NOT EXISTS ratings_matchmaking_cost ON ratings(elo, reached_seq, account_id, log_cost) WHERE has_play_log;
DROP INDEX IF EXISTS ratings_matchmaking;
)SQL",
};
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == PostgresStorage::kSchemaVersion);

// Taken while the schema is created or migrated, so that servers starting together take turns.
constexpr int64_t kMigrationLock = 0x6272656c76616bLL;

// Uses the steady clock so that a change of the system time cannot stretch or cut the reconnect
// pause.
int64_t SteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Classes of SQLSTATE that mean the database cannot serve now (not that this transaction is wrong):
// 08 connection, 53 resources, 57 operator intervention (shutdown, recovery), 25006 a read-only
// server (a standby after a failover: another host of the URL is the primary now).
bool IsUnavailableState(const std::string& state) {
    // The class is the first two characters of the five, so 08006 and 57P01 match by prefix, while
    // 25006 is compared whole because other states of class 25 are ordinary transaction errors.
    return state.rfind("08", 0) == 0 || state.rfind("53", 0) == 0 || state.rfind("57", 0) == 0 || state == "25006";
}

// Serialization failure and deadlock: PostgreSQL has rolled the transaction back, so running it
// again from the start is correct.
bool IsRetryableState(const std::string& state) { return state == "40001" || state == "40P01"; }

// What a failed attempt means for the next step.
enum class Failure { Retry, Unavailable, Refused };

// The reason ends up in the StorageStatus that the caller receives.
struct Outcome {
    Failure kind;
    std::string reason;
};

// Runs `attempt` and classifies what it throws. Any pqxx failure that is not an SQL error of this
// transaction leaves the connection unusable.
template <typename F>
std::optional<Outcome> Classify(F&& attempt, bool& connectionLost) {
    // The handlers run from specific to general. The types derived from pqxx::failure must come
    // before it, or a lost race would be taken for a dead connection.
    try {
        attempt();
        return std::nullopt;
    } catch (const pqxx::in_doubt_error& e) {
        connectionLost = true;
        // Refused rather than Retry, because the commit may have taken effect and a second run
        // could apply the same change twice.
        return Outcome{Failure::Refused, std::string("the commit's outcome is unknown (the connection was lost): ") + e.what()};
    } catch (const pqxx::broken_connection& e) {
        connectionLost = true;
        return Outcome{Failure::Unavailable, std::string("the database connection was lost: ") + e.what()};
    } catch (const pqxx::serialization_failure& e) {
        return Outcome{Failure::Retry, e.what()};
    } catch (const pqxx::deadlock_detected& e) {
        return Outcome{Failure::Retry, e.what()};
    } catch (const pqxx::sql_error& e) {
        if (IsRetryableState(e.sqlstate())) return Outcome{Failure::Retry, e.what()};
        if (IsUnavailableState(e.sqlstate())) {
            // The connection may still be open, but its server cannot serve. Dropping it lets the
            // next attempt connect anew, perhaps to another host of the URL.
            connectionLost = true;
            return Outcome{Failure::Unavailable, e.what()};
        }
        // Other SQL errors, such as a violated constraint, would fail the same way again. The
        // connection itself stays usable and goes back to the pool.
        return Outcome{Failure::Refused, e.what()};
    } catch (const pqxx::failure& e) {
        connectionLost = true;
        return Outcome{Failure::Unavailable, e.what()};
    } catch (const StorageError& e) {
        return Outcome{Failure::Refused, e.what()};
    } catch (const std::exception& e) {
        return Outcome{Failure::Refused, e.what()};
    }
}

// Quotes a value for a libpq connection string, where a backslash escapes quotes and backslashes:
// it's becomes 'it\'s', and an empty value becomes ''. Without the quotes, a space would end the
// value early.
std::string Quoted(const std::string& value) {
    std::string out = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

}  // namespace

// A connection taken from the pool for one transaction, given back (or dropped when it broke).
class PostgresStorage::Lease {
public:
    Lease(PostgresStorage& storage, std::unique_ptr<pqxx::connection> c) : storage_(storage), c_(std::move(c)) {}
    // Runs on every way out of an operation, so a place in the pool is returned even after an
    // error. A lost connection is closed first, and Release then receives null and frees the place
    // instead of storing the connection.
    ~Lease() {
        if (lost_) c_.reset();
        storage_.Release(std::move(c_));
    }
    pqxx::connection& operator*() { return *c_; }
    void Lost() { lost_ = true; }

private:
    PostgresStorage& storage_;
    std::unique_ptr<pqxx::connection> c_;
    bool lost_ = false;
};

// At least one connection is allowed, since with a capacity of 0 Acquire would wait forever.
PostgresStorage::PostgresStorage(std::string conninfo, std::string description, int connections)
    : conninfo_(std::move(conninfo)), description_(std::move(description)), capacity_(std::max(1, connections)) {}

PostgresStorage::~PostgresStorage() = default;

// Returns null on failure and puts the reason in *error when that is given. A returned storage has
// connected once and has its schema at this server's version.
std::unique_ptr<PostgresStorage> PostgresStorage::Open(const std::string& url, std::string* error, int connections) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    char* parseError = nullptr;
    // The option array and the error text are both allocated by libpq and must be freed with its
    // own functions.
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &parseError);
    if (!options) {
        std::string why = parseError ? parseError : "out of memory";
        PQfreemem(parseError);
        while (!why.empty() && why.back() == '\n') why.pop_back();
        return fail("--db: not a PostgreSQL connection URL: " + why);
    }
    // The connection string is rebuilt from what libpq understood, with the defaults the server
    // needs added: a bounded connect time, and its name in pg_stat_activity.
    std::string conninfo, hosts, database, user;
    bool hasPassword = false, hasTimeout = false, hasName = false;
    // The array ends at a null keyword. Options the URL does not set have a null value and are
    // skipped, which leaves them to libpq's usual sources such as PGPASSWORD.
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val) continue;
        std::string key = o->keyword, value = o->val;
        if (key == "password" && !value.empty()) hasPassword = true;
        if (key == "connect_timeout") hasTimeout = true;
        if (key == "application_name") hasName = true;
        if (key == "host") hosts = value;
        if (key == "port") hosts += " port " + value;
        if (key == "dbname") database = value;
        if (key == "user") user = value;
        conninfo += key + "=" + Quoted(value) + " ";
    }
    // Freed before the password check, so the early return below does not leak the array; the
    // values needed later are copies.
    PQconninfoFree(options);
    if (hasPassword)
        return fail(
            "--db: the URL carries a password, which would show in the process list and logs; "
            "give it in PGPASSWORD or a password file (PGPASSFILE, default ~/.pgpass) instead");
    // In seconds. Added only when the URL has no value of its own, so an operator's choice wins.
    if (!hasTimeout) conninfo += "connect_timeout=5 ";
    if (!hasName) conninfo += "application_name=brelvak-server ";
    std::string description = "PostgreSQL database " + (database.empty() ? std::string("(default)") : database) + " on " +
                              (hosts.empty() ? std::string("the local socket") : hosts) + (user.empty() ? "" : " as " + user);

    std::unique_ptr<PostgresStorage> storage(new PostgresStorage(conninfo, description, connections));
    // Connecting here brings a wrong host, a refused login or a failed migration to light at
    // startup. The exception becomes text for *error, without the trailing newlines that libpq
    // messages carry.
    try {
        auto first = storage->Connect();
        storage->Migrate(*first);
        storage->Release(std::move(first));
    } catch (const std::exception& e) {
        std::string why = e.what();
        while (!why.empty() && why.back() == '\n') why.pop_back();
        return fail(storage->description_ + ": " + why);
    }
    return storage;
}

// Opens a connection with its session settings, and throws when that fails. Callers still have to
// run PostgresTransaction::Prepare on it, which Migrate does for the first connection and Acquire
// for later ones.
std::unique_ptr<pqxx::connection> PostgresStorage::Connect() {
    auto c = std::make_unique<pqxx::connection>(conninfo_);
    {
        // SET without a surrounding transaction lasts for the whole session, so pooled connections
        // keep it. The inner block ends this object before the connection is returned, because
        // pqxx allows one transaction object at a time on a connection.
        pqxx::nontransaction settings(*c);
        settings.exec("SET statement_timeout = " + std::to_string(kStatementTimeoutMillis));
        // Makes the server end a session that sits inside an open transaction, so a stalled server
        // process does not hold its locks for long.
        settings.exec("SET idle_in_transaction_session_timeout = " + std::to_string(3 * kStatementTimeoutMillis));
    }
    return c;
}

// Brings the schema up to kSchemaVersion while holding an advisory lock. A second server starting
// at the same time waits at the lock, then finds the new version and has nothing left to apply.
void PostgresStorage::Migrate(pqxx::connection& c) {
    // A session-level advisory lock: held from here until unlocked, across the transaction below.
    auto session = [&](const std::string& sql) {
        pqxx::nontransaction n(c);
        n.exec(sql);
    };
    session("SELECT pg_advisory_lock(" + std::to_string(kMigrationLock) + ")");
    try {
        pqxx::work tx(c);
        tx.exec("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value BIGINT NOT NULL)");
        auto row = tx.exec("SELECT value FROM meta WHERE key = 'schema_version'");
        // A new database has no version row and counts as version 0, so it runs every migration.
        int64_t version = row.empty() ? 0 : row[0][0].as<int64_t>();
        // A newer schema may have a layout this server does not know, so it refuses to start
        // instead of writing to it.
        if (version > kSchemaVersion)
            throw StorageError("the database schema version " + std::to_string(version) + " is newer than this server's " +
                               std::to_string(kSchemaVersion));
        // From version 1 only kMigrations[1] runs. The steps and the new version number commit
        // together, and PostgreSQL also rolls back schema changes, so a failed step leaves the old
        // version intact.
        for (int64_t v = version; v < kSchemaVersion; ++v) tx.exec(kMigrations[v]);
        tx.exec("INSERT INTO meta(key, value) VALUES ('schema_version', " + std::to_string(kSchemaVersion) +
                ") ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        tx.commit();
        if (version < kSchemaVersion)
            Log::Info("brelvak-server: storage: schema of the " + description_ + " moved from version " + std::to_string(version) + " to " +
                      std::to_string(kSchemaVersion));
    } catch (...) {
        // A session-level lock survives a rollback, so it has to be released here as well. The
        // transaction object has already ended when the handler runs, which leaves the connection
        // free for this statement.
        session("SELECT pg_advisory_unlock(" + std::to_string(kMigrationLock) + ")");
        throw;
    }
    session("SELECT pg_advisory_unlock(" + std::to_string(kMigrationLock) + ")");
    PostgresTransaction::Prepare(c);
}

// Returns an idle connection or opens a new one, and waits while the pool is at capacity with
// nothing idle. On failure it returns null and fills *failure. A connection it returns must go
// back through Release, which Lease takes care of.
std::unique_ptr<pqxx::connection> PostgresStorage::Acquire(StorageStatus* failure) {
    {
        std::unique_lock<std::mutex> lock(poolMutex_);
        poolFree_.wait(lock, [&] { return !idle_.empty() || open_ < capacity_; });
        if (!idle_.empty()) {
            // Takes the connection returned last, so under light load the same few are reused.
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        // Reserves the place before the lock is dropped, so threads connecting at the same time
        // cannot together exceed the capacity. A failed attempt has to give the place back.
        ++open_;
    }
    // A new connection, outside the lock. While the database was found unreachable a moment ago,
    // requests fail at once instead of each waiting for its own connect attempt.
    std::string why;
    // Both conditions are needed: once the pause is over, a request may try to connect again even
    // though the flag is still set, and its success clears the flag.
    if (unreachable_.load() && SteadyMillis() < retryConnectAtMillis_.load()) {
        why = "the database was unreachable a moment ago";
    } else {
        try {
            auto c = Connect();
            PostgresTransaction::Prepare(*c);
            Reached();
            return c;
        } catch (const std::exception& e) {
            why = e.what();
            while (!why.empty() && why.back() == '\n') why.pop_back();
            // Stored before Unreachable raises the flag, so a thread that sees the flag set by
            // this failure also finds the time until which to hold back.
            retryConnectAtMillis_ = SteadyMillis() + kReconnectPauseMillis;
        }
    }
    // Frees the place reserved above and wakes a waiting thread; without it, failed connects would
    // use up the pool for good.
    Release(nullptr);
    *failure = Unreachable("cannot connect: " + why);
    return nullptr;
}

// Idle connections still count in open_. Only a null or closed one lowers it, which allows a new
// one to be opened in its place.
void PostgresStorage::Release(std::unique_ptr<pqxx::connection> connection) {
    {
        std::lock_guard<std::mutex> lock(poolMutex_);
        if (connection && connection->is_open())
            idle_.push_back(std::move(connection));
        else
            --open_;
    }
    poolFree_.notify_one();
}

// The exchange lets exactly one thread see the change from reachable to unreachable, so an outage
// is logged once however many requests fail.
StorageStatus PostgresStorage::Unreachable(const std::string& reason) {
    if (!unreachable_.exchange(true))
        Log::Error("brelvak-server: storage: the " + description_ + " does not answer (" + reason +
                   "); requests are refused with 503 until it answers again");
    StorageStatus status{false, reason, true};
    status.unavailable = true;
    return status;
}

// Called after each success; it logs only when it ends an outage.
void PostgresStorage::Reached() {
    if (unreachable_.exchange(false)) Log::Info("brelvak-server: storage: the " + description_ + " answers again");
}

StorageStatus PostgresStorage::Write(const std::function<bool(StoreTransaction&)>& work) {
    thread_local std::minstd_rand jitter{std::random_device{}()};
    std::string lastRace;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        StorageStatus failure;
        auto c = Acquire(&failure);
        if (!c) return failure;
        Lease lease(*this, std::move(c));
        bool lost = false;
        auto outcome = Classify(
            [&] {
                pqxx::transaction<pqxx::read_committed> tx(*lease);
                PostgresTransaction store(tx, true);
                if (work(store))
                    tx.commit();
                else
                    tx.abort();
            },
            lost);
        if (lost) lease.Lost();
        if (!outcome) {
            Reached();
            return {};
        }
        if (outcome->kind == Failure::Refused) return {false, outcome->reason};
        if (outcome->kind == Failure::Unavailable) {
            // A pooled connection may have died while the database was away: one fresh try.
            if (attempt == 0) continue;
            return Unreachable(outcome->reason);
        }
        lastRace = outcome->reason;
        // Lost a race: back off a little (growing, with jitter) so that the racers spread out.
        int ceiling = std::min(64, 1 << std::min(attempt, 6));
        std::this_thread::sleep_for(std::chrono::microseconds(200 + int(jitter() % unsigned(ceiling * 250))));
    }
    return {false, "the transaction kept losing races with other transactions: " + lastRace};
}

// A read on a pooled connection; when that connection died while the database was away, once
// more on a fresh one.
StorageStatus PostgresStorage::ReadOnConnection(const std::function<void(pqxx::connection&)>& read) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        StorageStatus failure;
        auto c = Acquire(&failure);
        if (!c) return failure;
        Lease lease(*this, std::move(c));
        bool lost = false;
        auto outcome = Classify([&] { read(*lease); }, lost);
        if (lost) lease.Lost();
        if (!outcome) {
            Reached();
            return {};
        }
        if (outcome->kind == Failure::Unavailable) {
            if (attempt == 0) continue;
            return Unreachable(outcome->reason);
        }
        if (outcome->kind == Failure::Refused) return {false, outcome->reason};
    }
    return {false, "a read kept failing"};
}

StorageStatus PostgresStorage::Read(const std::function<void(StoreTransaction&)>& work) {
    return ReadOnConnection([&](pqxx::connection& c) {
        pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> tx(c);
        PostgresTransaction store(tx);
        work(store);
        tx.commit();
    });
}

StorageStatus PostgresStorage::FindSessionAccount(const std::string& ticketHash, int64_t now, std::optional<AccountRecord>& account) {
    return ReadOnConnection([&](pqxx::connection& c) {
        pqxx::nontransaction tx(c);
        account = PostgresTransaction(tx).SessionAccount(ticketHash, now);
    });
}

// Healthy when a connection answers a statement and the server accepts writes (a standby that
// the URL reaches does not: target_session_attrs=read-write makes libpq pass over it).
StorageStatus PostgresStorage::Check() {
    // This read gives its connection back before the next Acquire, so the check also works with a
    // pool of one.
    StorageStatus status = Read([](StoreTransaction& tx) { tx.MetaInt("schema_version"); });
    if (!status.ok) return status;
    StorageStatus failure;
    auto c = Acquire(&failure);
    if (!c) return failure;
    Lease lease(*this, std::move(c));
    bool lost = false, readOnly = false;
    auto outcome = Classify(
        [&] {
            pqxx::nontransaction tx(*lease);
            readOnly = tx.exec("SELECT pg_is_in_recovery()")[0][0].as<bool>();
        },
        lost);
    if (lost) lease.Lost();
    if (outcome) return Unreachable(outcome->reason);
    if (readOnly) {
        lease.Lost();  // the next connection may find the primary
        StorageStatus standby{false, "the database reached is a standby (read-only)", true};
        standby.unavailable = true;
        return standby;
    }
    return {};
}

// Takes one token from the bucket that all servers share under this key. Returns true when a token
// was taken, false when the bucket is too low, and nothing when the database gave no answer, so
// the caller decides what an outage means.
std::optional<bool> PostgresStorage::SpendSharedToken(const std::string& key, double perSecond, double burst) {
    StorageStatus failure;
    auto c = Acquire(&failure);
    if (!c) return std::nullopt;
    Lease lease(*this, std::move(c));
    bool lost = false, allowed = false;
    // Every 4096th call on this server also clears out old buckets, which spreads the cost of the
    // cleanup.
    bool sweep = ++tokenCalls_ % 4096 == 0;
    auto outcome = Classify(
        [&] {
            pqxx::nontransaction tx(*lease);
            // One statement: the bucket refills by elapsed seconds (database clock, the same for every
            // server), and a token is taken only when a whole one is there.
            auto r = tx.exec_params(
                "WITH now AS (SELECT extract(epoch FROM clock_timestamp())::float8 AS t) "
                "INSERT INTO rate_buckets AS b(key, tokens, at) SELECT $1, $3::float8 - 1, t FROM now "
                "ON CONFLICT(key) DO UPDATE SET tokens = LEAST($3::float8, b.tokens + ((SELECT t FROM now) - b.at) * $2::float8) - 1, "
                "at = (SELECT t FROM now) "
                "WHERE LEAST($3::float8, b.tokens + ((SELECT t FROM now) - b.at) * $2::float8) >= 1 RETURNING tokens",
                key, perSecond, burst);
            // RETURNING yields a row only when the insert or update took place, so an empty result
            // means no whole token was there.
            allowed = !r.empty();
            // Buckets untouched for an hour are full again; they are dropped now and then.
            if (sweep) tx.exec("DELETE FROM rate_buckets WHERE at < extract(epoch FROM clock_timestamp()) - 3600");
        },
        lost);
    if (lost) lease.Lost();
    if (outcome) return std::nullopt;
    return allowed;
}
