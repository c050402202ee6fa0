#include "server/SqliteStorage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>

#include "platform/DataFolder.h"
#include "platform/Log.h"

#include "server/SqliteConnection.h"
#include "server/SqliteTransaction.h"
#include "server/WalIndexGuard.h"

namespace {

// Each entry moves the schema from version i to i + 1.
const char* kMigrations[] = {
    R"SQL(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE accounts(id INTEGER PRIMARY KEY, player_id TEXT NOT NULL UNIQUE, display_name TEXT,
    created_at INTEGER NOT NULL, last_refill_day INTEGER NOT NULL DEFAULT -1);
CREATE TABLE logins(kind INTEGER NOT NULL, login_key TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id), PRIMARY KEY(kind, login_key)) WITHOUT ROWID;
CREATE INDEX logins_account ON logins(account_id, kind);
CREATE TABLE sessions(ticket_hash TEXT PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id),
    expires_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE TABLE balances(account_id INTEGER NOT NULL REFERENCES accounts(id), code TEXT NOT NULL,
    amount INTEGER NOT NULL CHECK(amount >= 0), PRIMARY KEY(account_id, code)) WITHOUT ROWID;
CREATE TABLE ledger(id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id), code TEXT NOT NULL,
    delta INTEGER NOT NULL, balance_after INTEGER NOT NULL CHECK(balance_after >= 0), reason TEXT NOT NULL,
    at INTEGER NOT NULL);
CREATE INDEX ledger_account ON ledger(account_id, id);
CREATE TABLE readonly_data(account_id INTEGER NOT NULL REFERENCES accounts(id), key TEXT NOT NULL,
    value TEXT NOT NULL, PRIMARY KEY(account_id, key)) WITHOUT ROWID;
CREATE TABLE player_data(account_id INTEGER NOT NULL REFERENCES accounts(id), key TEXT NOT NULL,
    value TEXT NOT NULL, PRIMARY KEY(account_id, key)) WITHOUT ROWID;
CREATE TABLE coupon_redemptions(account_id INTEGER NOT NULL REFERENCES accounts(id), code TEXT NOT NULL,
    at INTEGER NOT NULL, PRIMARY KEY(account_id, code)) WITHOUT ROWID;
CREATE TABLE ratings(account_id INTEGER PRIMARY KEY REFERENCES accounts(id), elo INTEGER NOT NULL,
    reached_seq INTEGER NOT NULL, games INTEGER NOT NULL DEFAULT 0, has_play_log INTEGER NOT NULL DEFAULT 0);
CREATE INDEX ratings_ladder ON ratings(elo DESC, reached_seq ASC, account_id ASC);
CREATE INDEX ratings_matchmaking ON ratings(elo, reached_seq, account_id) WHERE has_play_log = 1;
CREATE TABLE season_results(account_id INTEGER NOT NULL REFERENCES accounts(id), season INTEGER NOT NULL,
    elo INTEGER NOT NULL, tier INTEGER NOT NULL, paid INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY(account_id, season)) WITHOUT ROWID;
CREATE TABLE matches(id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id),
    multiplayer INTEGER NOT NULL, opponent_id INTEGER, opponent_elo INTEGER NOT NULL, opened_at INTEGER NOT NULL,
    closed_at INTEGER, outcome TEXT);
CREATE UNIQUE INDEX matches_open ON matches(account_id) WHERE closed_at IS NULL;
CREATE TABLE play_logs(account_id INTEGER PRIMARY KEY REFERENCES accounts(id), log TEXT NOT NULL,
    updated_at INTEGER NOT NULL);
)SQL",
    // Version 2 only adds columns (AddedColumns below).
    "",
    // Version 3: coupons added by operators, beside the title's own.
    R"SQL(
CREATE TABLE IF NOT EXISTS stored_coupons(code TEXT PRIMARY KEY, grants TEXT NOT NULL, expires_at INTEGER,
    cap INTEGER, retired INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS coupon_redemptions_code ON coupon_redemptions(code);
CREATE INDEX IF NOT EXISTS sessions_account ON sessions(account_id);
)SQL",
    // Version 4: nonces of identity tokens already used, kept until the token expires.
    R"SQL(
CREATE TABLE IF NOT EXISTS used_token_nonces(nonce TEXT PRIMARY KEY, expires_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS used_token_nonces_expiry ON used_token_nonces(expires_at);
)SQL",
    // Version 5: a match per account and kind (its columns are added below, with the cost each
    // stored play log places; the index that needs them is made after them).
    R"SQL(
DROP INDEX IF EXISTS matches_open;
CREATE UNIQUE INDEX IF NOT EXISTS matches_open_kind ON matches(account_id, multiplayer) WHERE closed_at IS NULL;
DROP INDEX IF EXISTS ratings_matchmaking;
)SQL",
};
// Made after the added columns, on every start (a no-op once there).
const char* kIndexesOnAddedColumns = R"SQL(
CREATE INDEX IF NOT EXISTS ratings_matchmaking_cost ON ratings(elo, reached_seq, account_id, log_cost) WHERE has_play_log = 1;
)SQL";
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == SqliteStorage::kSchemaVersion);

// Columns added to existing tables after they were first created; each is added when the table
// lacks it, so a database of any earlier version (or one migrated half-way by hand) ends up whole.
struct AddedColumn {
    const char* table;
    const char* column;
    // SQLite adds a NOT NULL column to an existing table only when the declaration carries a
    // non-null default, which the rows already there then take.
    const char* declaration;
};
const AddedColumn kAddedColumns[] = {
    {"matches", "battle_seed", "INTEGER NOT NULL DEFAULT -1"},
    {"matches", "battle_map", "INTEGER NOT NULL DEFAULT 0"},
    {"matches", "handed_out_log", "TEXT NOT NULL DEFAULT ''"},
    {"accounts", "banned", "INTEGER NOT NULL DEFAULT 0"},
    // the order in which an account's sessions were opened: 1, 2, ... per account (0 for sessions
    // opened before the column was added)
    {"sessions", "created_seq", "INTEGER NOT NULL DEFAULT 0"},
    // a match's commit and its settled battle, and the cost each stored play log places (-1: not known yet)
    {"matches", "committed_record", "TEXT NOT NULL DEFAULT ''"},
    {"matches", "settled_result", "TEXT NOT NULL DEFAULT ''"},
    {"matches", "settled_frames", "INTEGER NOT NULL DEFAULT -1"},
    {"ratings", "log_cost", "INTEGER NOT NULL DEFAULT -1"},
};

bool HasColumn(SqliteConnection& db, const std::string& table, const std::string& column) {
    auto q = db.Query("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
    q.Bind(1, table).Bind(2, column);
    return q.Step();
}

// Result codes that mean the store itself failed, not the one transaction.
bool IsFaultCode(int code) {
    // Extended result codes keep the primary code in their low byte. SQLITE_IOERR_FSYNC is 1034,
    // and 1034 & 0xff is 10, which is SQLITE_IOERR, so the variants of a fault are caught without
    // listing them.
    switch (code & 0xff) {
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_PERM: return true;
        default: return false;
    }
}

// Creates `path` as a new, empty file that only its owner may read or write; the umask can only
// take bits away, so at no moment may anyone else open it. False, with why in *error, when it
// exists already or cannot be made.
bool CreateOwnerOnlyFile(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    // A umask that took the owner's own bits away would leave SQLite unable to write the file.
    const bool changed = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    if (!changed) *error = path + ": " + std::strerror(errno);
    ::close(fd);
    return changed;
}

int64_t SteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// hardware_concurrency may return 0 when the count is unknown, and the minimum covers that too: 0
// or 1 threads give 4 connections, 8 threads give 16.
int SqliteStorage::DefaultReaders() { return std::max(4, 2 * int(std::thread::hardware_concurrency())); }

// One queued write. It lives on the stack of the thread blocked in Write, so the queue holds plain
// pointers, and the writer must not touch a job once its promise is set. The status is filled in
// before that, which is what makes it readable by the caller without a lock.
struct SqliteStorage::Job {
    const std::function<bool(StoreTransaction&)>* work;
    StorageStatus status;
    std::promise<void> done;
};

SqliteStorage::SqliteStorage(std::string path) : path_(std::move(path)) {}

std::unique_ptr<SqliteStorage> SqliteStorage::Open(const std::string& path, std::string* error, int readers) {
    std::unique_ptr<SqliteStorage> storage(new SqliteStorage(path));
    try {
        // The file and its journals are the owner's only: they hold every player's data.
        std::string why;
        if (path != ":memory:" && !MakeOwnerOnlyFile(path, &why)) throw StorageError("SqliteStorage::Open: " + why);
        storage->writer_ = std::make_unique<SqliteConnection>(path, false);
        storage->Migrate();
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) throw StorageError("SqliteStorage::Open: the database file " + path + " vanished while opening");
        storage->fileDevice_ = uint64_t(st.st_dev);
        storage->fileInode_ = uint64_t(st.st_ino);
        if (readers <= 0) readers = DefaultReaders();
        storage->OpenOtherConnections(size_t(readers));
        WalIndexGuard::Install();
        storage->NoteIndexIdentity();
    } catch (const StorageError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    storage->writerThread_ = std::thread([s = storage.get()] { s->WriterLoop(); });
    storage->checkpointThread_ = std::thread([s = storage.get()] { s->CheckpointLoop(); });
    return storage;
}

void SqliteStorage::OpenOtherConnections(size_t readers) {
    checkpointer_ = std::make_unique<SqliteConnection>(path_, false);
    writer_->Exec("PRAGMA wal_autocheckpoint=0");
    sqlite3_wal_hook(writer_->Handle(), &WalHook, this);
    while (readers_.size() < readers) readers_.push_back(std::make_unique<ReaderSlot>());
    for (auto& slot : readers_) slot->connection = std::make_unique<SqliteConnection>(path_, true);
}

void SqliteStorage::NoteIndexIdentity() {
    struct stat st {};
    if (path_ == ":memory:" || stat((path_ + "-shm").c_str(), &st) != 0) return;
    shmDevice_ = uint64_t(st.st_dev);
    shmInode_ = uint64_t(st.st_ino);
    shmPagesSeen_ = WalIndexGuard::PagesReplaced(shmDevice_, shmInode_);
}

bool SqliteStorage::IndexDetached() const { return shmInode_ != 0 && WalIndexGuard::PagesReplaced(shmDevice_, shmInode_) != shmPagesSeen_; }

bool SqliteStorage::NeedsReconnect() const {
    return connectionsLost_.load() || IndexDetached() || sqlite3_db_readonly(writer_->Handle(), "main") == 1;
}

void SqliteStorage::Reconnect() {
    std::lock_guard<std::mutex> checkpointing(checkpointMutex_);
    for (auto& slot : readers_)
        while (slot->busy.exchange(true)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A checkpoint on closing would copy pages by the index this process kept to itself.
    const bool detached = IndexDetached();
    auto close = [&](std::unique_ptr<SqliteConnection>& connection) {
        if (connection && detached) sqlite3_db_config(connection->Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        connection.reset();
    };
    for (auto& slot : readers_) close(slot->connection);
    close(checkpointer_);
    close(writer_);
    try {
        writer_ = std::make_unique<SqliteConnection>(path_, false);
        OpenOtherConnections(readers_.size());
        NoteIndexIdentity();
        connectionsLost_ = false;
        Log::Info("brelvak-server: storage: the connections to " + path_ + " were opened again");
    } catch (const StorageError& e) {
        for (auto& slot : readers_) slot->connection.reset();
        checkpointer_.reset();
        writer_.reset();
        connectionsLost_ = true;
        Fault(std::string("the connections to the database do not open again: ") + e.what());
    }
    for (auto& slot : readers_) slot->busy.store(false);
    std::lock_guard<std::mutex> lock(readersMutex_);
    readerFree_.notify_all();
}

// Jobs already queued are still run, since WriterLoop leaves only when the queue is empty; a Write
// that comes later is refused. The flag is set under the mutex so that a thread between testing
// its condition and falling asleep cannot miss it. After a failed Open the threads were never
// started, hence the joinable tests.
SqliteStorage::~SqliteStorage() {
    {
        std::lock_guard<std::mutex> lock(jobsMutex_);
        stopping_ = true;
    }
    jobsReady_.notify_all();
    checkpointDue_.notify_all();
    if (writerThread_.joinable()) writerThread_.join();
    if (checkpointThread_.joinable()) checkpointThread_.join();
}

// Called by SQLite on the thread that has just committed, so it only notes the size and wakes the
// checkpoint thread. Returning an error here would make a commit that already happened look
// failed.
int SqliteStorage::WalHook(void* self, sqlite3*, const char*, int pages) {
    auto* storage = static_cast<SqliteStorage*>(self);
    storage->walPages_ = pages;
    if (pages >= kCheckpointPages) storage->checkpointDue_.notify_one();
    return SQLITE_OK;
}

// A passive checkpoint never blocks the writer or the readers; when the journal has grown large
// all the same (readers kept old pages in use), one restarting checkpoint waits for them.
void SqliteStorage::CheckpointLoop() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(jobsMutex_);
            checkpointDue_.wait_for(lock, std::chrono::seconds(1), [&] { return stopping_ || walPages_ >= kCheckpointPages; });
            if (stopping_) return;
        }
        if (walPages_ == 0) continue;
        std::lock_guard<std::mutex> checkpointing(checkpointMutex_);
        if (NeedsReconnect()) continue;  // nothing is copied by an index the others do not share
        int logPages = 0, copied = 0;
        int mode = walPages_ > 16 * kCheckpointPages ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_PASSIVE;
        sqlite3_wal_checkpoint_v2(checkpointer_->Handle(), nullptr, mode, &logPages, &copied);
        if (copied >= logPages) walPages_ = 0;
    }
}

void SqliteStorage::Migrate() {
    SqliteConnection& db = *writer_;
    db.Exec("BEGIN IMMEDIATE");
    try {
        db.Exec("CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        SqliteTransaction tx(db);
        int64_t version = tx.MetaInt("schema_version").value_or(0);
        if (version > kSchemaVersion)
            throw StorageError("database schema version " + std::to_string(version) + " is newer than this server's " +
                               std::to_string(kSchemaVersion));
        for (int64_t v = version; v < kSchemaVersion; ++v) db.Exec(kMigrations[v]);
        for (const AddedColumn& c : kAddedColumns)
            if (!HasColumn(db, c.table, c.column))
                db.Exec(std::string("ALTER TABLE ") + c.table + " ADD COLUMN " + c.column + " " + c.declaration);
        db.Exec(kIndexesOnAddedColumns);
        tx.SetMetaInt("schema_version", kSchemaVersion);
        db.Exec("COMMIT");
    } catch (...) {
        db.Exec("ROLLBACK");
        throw;
    }
}

StorageStatus SqliteStorage::Write(const std::function<bool(StoreTransaction&)>& work) {
    EndHeldRead();  // a write is never answered from a snapshot taken before it
    // The job may live on this stack only because the wait below lasts until the writer is done
    // with it. Calling Write from inside a write job would never return, as the writer thread
    // would be waiting for itself.
    Job job{&work, {}, {}};
    std::future<void> finished = job.done.get_future();
    {
        std::lock_guard<std::mutex> lock(jobsMutex_);
        if (stopping_) return {false, "storage is shutting down"};
        jobs_.push_back(&job);
    }
    jobsReady_.notify_one();
    finished.wait();
    return job.status;
}

void SqliteStorage::WriterLoop() {
    for (;;) {
        std::vector<Job*> batch;
        {
            std::unique_lock<std::mutex> lock(jobsMutex_);
            jobsReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping with nothing left to do
            // Takes what has piled up while the last batch was committing: with 300 jobs waiting,
            // this round takes 256 and the next one the remaining 44.
            while (!jobs_.empty() && batch.size() < kMaxBatch) {
                batch.push_back(jobs_.front());
                jobs_.pop_front();
            }
        }
        // Callers are woken only after RunBatch has returned, so an ok status is not seen before
        // the commit that backs it.
        RunBatch(batch);
        for (Job* job : batch) job->done.set_value();
    }
}

// Runs the jobs in one transaction. A failure that ends the transaction itself (the connection
// leaves it) fails every job run so far in it; the rest start again in a new transaction.
void SqliteStorage::RunBatch(std::vector<Job*>& batch) {
    if (NeedsReconnect()) {  // first noticed: believed for kProbeMillis; then one attempt per kProbeMillis
        const int64_t now = SteadyMillis();
        if (nextReconnectMillis_ == 0) {
            nextReconnectMillis_ = now + kProbeMillis;
        } else if (now >= nextReconnectMillis_) {
            Reconnect();
            nextReconnectMillis_ = NeedsReconnect() ? now + kProbeMillis : 0;
        }
    }
    if (connectionsLost_.load()) {
        StorageStatus lost = Fault("the connections to the database " + path_ + " are not open");
        for (Job* job : batch) job->status = lost;
        return;
    }
    SqliteConnection& db = *writer_;
    size_t next = 0;
    while (next < batch.size()) {
        size_t first = next;
        try {
            db.Run("BEGIN IMMEDIATE");
        } catch (const StorageError& e) {
            StorageStatus failed = FailureOn(db, e.what());
            for (size_t i = next; i < batch.size(); ++i) batch[i]->status = failed;
            return;
        }
        SqliteTransaction tx(db);
        bool transactionLost = false;
        for (; next < batch.size() && !transactionLost; ++next) {
            Job* job = batch[next];
            bool keep = false;
            try {
                db.Run("SAVEPOINT job");
                keep = (*job->work)(tx);
            } catch (const StorageError& e) {
                job->status = FailureOn(db, e.what());
            } catch (const std::exception& e) {
                job->status = {false, e.what()};
            } catch (...) {
                job->status = {false, "unknown failure in a write transaction"};
            }
            if (!db.InTransaction()) {
                transactionLost = true;
                for (size_t i = first; i <= next; ++i)
                    if (batch[i]->status.ok) batch[i]->status = {false, "transaction was aborted by the database"};
                continue;
            }
            try {
                if (!keep) db.Run("ROLLBACK TO job");
                db.Run("RELEASE job");
            } catch (const std::exception& e) {
                job->status = {false, e.what()};
            }
        }
        if (transactionLost) continue;
        // A commit into a file nobody will open again would be lost, and one through an index
        // other connections do not see may be overwritten by them: refuse both.
        std::string refusal = FileReplaced()    ? "the database file " + path_ + " was removed or replaced while the server ran"
                              : IndexDetached() ? "the WAL index " + path_ + "-shm stopped keeping writes (SIGBUS)"
                                                : "";
        if (!refusal.empty()) {
            try {
                db.Run("ROLLBACK");
            } catch (...) {}
            StorageStatus refused = Fault(refusal);
            for (size_t i = first; i < next; ++i) batch[i]->status = refused;
            continue;
        }
        try {
            db.Run("COMMIT");
            for (size_t i = first; i < next; ++i)
                if (batch[i]->status.ok) {  // a write was kept (a commit of only failed jobs tells nothing)
                    Healthy();
                    break;
                }
        } catch (const StorageError& e) {
            StorageStatus failed = FailureOn(db, std::string("commit failed: ") + e.what());
            if (db.InTransaction()) {
                try {
                    db.Run("ROLLBACK");
                } catch (...) {}
            }
            for (size_t i = first; i < next; ++i) batch[i]->status = failed;
        }
    }
}

namespace {
// The read snapshot a thread keeps open after ReadAndHold, for its next Read.
struct HeldRead {
    const SqliteStorage* storage = nullptr;
    SqliteStorage::ReaderSlot* slot = nullptr;
};
// Per thread, so no lock is needed, and the hold has to be used or ended on the thread that made
// it.
thread_local HeldRead tHeld;

// Where a thread starts looking for a free reader: threads spread over the pool, and a thread
// that finds its last connection free again takes it (its statements and pages are warm).
thread_local size_t tReaderHint = std::hash<std::thread::id>{}(std::this_thread::get_id());
}  // namespace

SqliteStorage::ReaderSlot* SqliteStorage::TryAcquireReader() {
    const size_t n = readers_.size();
    for (size_t i = 0; i < n; ++i) {
        // The search wraps around: with 8 readers and a hint of 6 it tries 6, 7, 0, 1 and so on.
        // The modulo also brings the initial hash into range.
        size_t at = (tReaderHint + i) % n;
        ReaderSlot& slot = *readers_[at];
        // The plain load skips slots that are visibly taken without writing to their shared cache
        // line; the exchange then decides which of several threads gets the slot.
        if (!slot.busy.load(std::memory_order_relaxed) && !slot.busy.exchange(true)) {
            tReaderHint = at;
            return &slot;
        }
    }
    return nullptr;
}

SqliteStorage::ReaderSlot* SqliteStorage::AcquireReader() {
    if (ReaderSlot* slot = TryAcquireReader()) return slot;
    std::unique_lock<std::mutex> lock(readersMutex_);
    // Raised before the pool is tried again, because ReleaseReader notifies only when it sees a
    // waiter; a slot freed before the count went up could otherwise go unannounced.
    waitingReaders_.fetch_add(1);
    ReaderSlot* slot = nullptr;
    readerFree_.wait(lock, [&] { return (slot = TryAcquireReader()) != nullptr; });
    waitingReaders_.fetch_sub(1);
    return slot;
}

// The slot is freed before the waiters are counted. Taking the mutex for the notification keeps it
// from falling between a waiter's failed try and its sleep; with no waiters no lock is taken.
void SqliteStorage::ReleaseReader(ReaderSlot* slot) {
    slot->busy.store(false);
    if (waitingReaders_.load() > 0) {
        std::lock_guard<std::mutex> lock(readersMutex_);
        readerFree_.notify_one();
    }
}

StorageStatus SqliteStorage::FailedRead(ReaderSlot* slot) {
    if (!slot->connection) {
        ReleaseReader(slot);
        return Fault("the connections to the database " + path_ + " are not open");
    }
    SqliteConnection& db = *slot->connection;
    StorageStatus status;
    try {
        throw;
    } catch (const StorageError& e) {
        status = FailureOn(db, e.what());
    } catch (const std::exception& e) {
        status = {false, e.what()};
    } catch (...) {
        status = {false, "unknown failure in a read transaction"};
    }
    if (db.InTransaction()) {
        try {
            db.Run("ROLLBACK");
        } catch (...) {}
    }
    ReleaseReader(slot);
    return status;
}

StorageStatus SqliteStorage::Read(const std::function<void(StoreTransaction&)>& work) {
    ReaderSlot* slot = nullptr;
    if (tHeld.storage == this) {  // the snapshot this thread kept open
        slot = tHeld.slot;
        tHeld = {};
    }
    try {
        if (!slot) {
            slot = AcquireReader();
            if (!slot->connection) throw StorageError("the connections to the database are not open");
            slot->connection->Run("BEGIN");
        }
        SqliteTransaction tx(*slot->connection);
        work(tx);
        slot->connection->Run("COMMIT");
    } catch (...) {
        if (!slot) return {false, "no reader connection"};
        return FailedRead(slot);
    }
    ReleaseReader(slot);
    return {};
}

StorageStatus SqliteStorage::ReadAndHold(const std::function<void(StoreTransaction&)>& work) {
    EndHeldRead();
    ReaderSlot* slot = AcquireReader();
    if (!slot->connection) {
        ReleaseReader(slot);
        return Fault("the connections to the database " + path_ + " are not open");
    }
    try {
        slot->connection->Run("BEGIN");
        SqliteTransaction tx(*slot->connection);
        work(tx);
    } catch (...) {
        return FailedRead(slot);
    }
    tHeld = {this, slot};
    return {};
}

void SqliteStorage::EndHeldRead() {
    if (tHeld.storage != this) return;
    ReaderSlot* slot = tHeld.slot;
    tHeld = {};
    try {
        slot->connection->Run("COMMIT");
    } catch (...) {
        FailedRead(slot);
        return;
    }
    ReleaseReader(slot);
}

// Inode numbers are unique only within one device, so both are compared. A stat that fails for any
// reason counts as replaced.
bool SqliteStorage::FileReplaced() const {
    struct stat st {};
    if (stat(path_.c_str(), &st) != 0) return true;
    return uint64_t(st.st_dev) != fileDevice_ || uint64_t(st.st_ino) != fileInode_;
}

// Each fault pushes the next probe back by the full interval, but only the change from healthy to
// faulty is logged, so a failing disk does not fill the log.
StorageStatus SqliteStorage::Fault(const std::string& reason) {
    std::lock_guard<std::mutex> lock(faultMutex_);
    nextProbeMillis_ = SteadyMillis() + kProbeMillis;
    if (!faulty_.exchange(true)) Log::Error("brelvak-server: storage: " + reason + "; writes are refused until it answers again");
    return {false, reason, true};
}

// Called after each successful commit, so the usual case returns without taking the mutex; the
// exchange lets one thread alone log the recovery.
void SqliteStorage::Healthy() {
    if (!faulty_.load()) return;
    std::lock_guard<std::mutex> lock(faultMutex_);
    if (faulty_.exchange(false)) Log::Info("brelvak-server: storage: the database answers again");
}

StorageStatus SqliteStorage::FailureOn(SqliteConnection& db, const std::string& reason) {
    if (IsFaultCode(sqlite3_extended_errcode(db.Handle()))) return Fault(reason);
    return {false, reason};
}

StorageStatus SqliteStorage::Check() {
    if (FileReplaced()) return Fault("the database file " + path_ + " was removed or replaced while the server ran");
    if (IndexDetached() && !faulty_.load()) return Fault("the WAL index " + path_ + "-shm stopped keeping writes (SIGBUS)");
    StorageStatus read = Read([](StoreTransaction& tx) { tx.MetaInt("schema_version"); });
    if (!read.ok) return read;
    if (!faulty_.load()) return {};
    // Writes failed lately: once the store has been left alone for a while, one small write tells
    // whether it keeps them again.
    if (SteadyMillis() < nextProbeMillis_.load()) return {false, "writes failed lately", true};
    nextProbeMillis_ = SteadyMillis() + kProbeMillis;
    return Write([](StoreTransaction& tx) {
        tx.SetMetaInt("health_probe", tx.MetaInt("health_probe").value_or(0) + 1);
        return true;
    });
}

bool SqliteStorage::Backup(const std::string& file, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "SqliteStorage::Backup: " + why;
        return false;
    };
    struct stat st {};
    if (stat(file.c_str(), &st) == 0) return fail(file + " exists already; name a new file");
    std::string partial = file + ".partial";
    // What an interrupted backup left is started afresh.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::remove((partial + suffix).c_str());
    // The copy is the owner's only before SQLite writes a page of it, and SQLite gives the copy's
    // journal the mode of the copy itself.
    std::string why;
    if (!CreateOwnerOnlyFile(partial, &why)) return fail("cannot create " + why);
    sqlite3* target = nullptr;
    if (sqlite3_open_v2(partial.c_str(), &target, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        why = target ? sqlite3_errmsg(target) : "out of memory";
        sqlite3_close(target);
        std::remove(partial.c_str());
        return fail("cannot open " + partial + ": " + why);
    }
    ReaderSlot* source = AcquireReader();
    if (!source->connection) {
        ReleaseReader(source);
        sqlite3_close(target);
        std::remove(partial.c_str());
        return fail("the connections to the database are not open");
    }
    sqlite3_backup* copy = sqlite3_backup_init(target, "main", source->connection->Handle(), "main");
    int rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(target);
    if (copy) sqlite3_backup_finish(copy);
    ReleaseReader(source);
    why = rc == SQLITE_DONE ? "" : sqlite3_errmsg(target);
    if (sqlite3_close(target) != SQLITE_OK && why.empty()) why = "closing the copy failed";
    if (rc != SQLITE_DONE || !why.empty()) {
        std::remove(partial.c_str());
        return fail("copying into " + partial + " failed: " + why);
    }
    if (std::rename(partial.c_str(), file.c_str()) != 0) {
        std::remove(partial.c_str());
        return fail("cannot rename " + partial + " to " + file);
    }
    return true;
}
