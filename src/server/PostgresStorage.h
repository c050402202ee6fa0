#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <pqxx/connection>
#include <string>
#include <vector>

#include "server/Storage.h"

// The player store in a PostgreSQL database, shared by any number of server processes.
// Every write runs in one READ COMMITTED transaction that locks the rows it depends on (the
// player's account first; PostgresTransaction has the rules): two transactions of one player run
// one after the other, whichever server they reach, so balances never go below zero and one-time
// rewards pay once, while different players' transactions do not wait for each other. A
// transaction that loses a race (deadlock, serialisation failure) runs again, up to kMaxAttempts
// times. Reads run on a REPEATABLE READ snapshot. Connections are pooled and opened on demand; a
// lost connection is replaced at the next request, so the store recovers without a restart when
// the database comes back or fails over (a URL with several hosts and target_session_attrs=read-write).
class PostgresStorage : public Storage {
public:
    // `url` is a libpq connection URI or key=value string. It must not carry a password: libpq
    // takes it from PGPASSWORD or the file PGPASSFILE names (~/.pgpass by default). Creates or
    // migrates the schema under an advisory lock, so servers starting together do not race.
    // Null with *error on failure.
    static std::unique_ptr<PostgresStorage> Open(const std::string& url, std::string* error, int connections = kDefaultConnections);
    ~PostgresStorage() override;

    StorageStatus Write(const std::function<bool(StoreTransaction&)>& work) override;
    StorageStatus Read(const std::function<void(StoreTransaction&)>& work) override;
    StorageStatus Check() override;
    // One statement outside any transaction: a single statement reads one snapshot by itself.
    StorageStatus FindSessionAccount(const std::string& ticketHash, int64_t now, std::optional<AccountRecord>& account) override;
    std::optional<bool> SpendSharedToken(const std::string& key, double perSecond, double burst) override;

    // The URL's hosts and database for log lines (never a password).
    const std::string& Description() const { return description_; }

    static constexpr int kSchemaVersion = 5;
    static constexpr int kDefaultConnections = 16;
    static constexpr int kMaxAttempts = 64;
    static constexpr int64_t kStatementTimeoutMillis = 10000;
    static constexpr int64_t kReconnectPauseMillis = 500;  // after a failed connect, requests fail at once this long

private:
    class Lease;
    PostgresStorage(std::string conninfo, std::string description, int connections);
    std::unique_ptr<pqxx::connection> Connect();
    void Migrate(pqxx::connection& connection);
    // A connection of the pool, opened when none is free; null while the database cannot be reached.
    std::unique_ptr<pqxx::connection> Acquire(StorageStatus* failure);
    void Release(std::unique_ptr<pqxx::connection> connection);
    StorageStatus Unreachable(const std::string& reason);
    void Reached();
    StorageStatus ReadOnConnection(const std::function<void(pqxx::connection&)>& read);

    std::string conninfo_;
    std::string description_;
    int capacity_;
    std::mutex poolMutex_;
    std::condition_variable poolFree_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    int open_ = 0;  // connections handed out or idle
    std::atomic<bool> unreachable_{false};
    std::atomic<int64_t> retryConnectAtMillis_{0};
    std::atomic<uint64_t> tokenCalls_{0};
};
