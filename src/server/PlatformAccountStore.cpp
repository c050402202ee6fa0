/*
 * Keeps users and ticket hashes behind a single SQLite connection, which Open sets up before it
 * hands the store out. The methods that touch the database take the mutex themselves; those that
 * change rows then pass a lambda to Write, which takes no lock of its own and relies on theirs.
 * Write asks Fault before it commits, so a replaced file turns the change into a StorageError,
 * while lookups skip that check. Fault takes no lock: it reads the path and file identity fixed in
 * Open, and an atomic flag.
 */
#include "server/PlatformAccountStore.h"

#include <sys/stat.h>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "server/SqliteConnection.h"
#include "server/Storage.h"

namespace {
// Run at every opening, hence IF NOT EXISTS throughout. The UNIQUE on name_key is what lets
// InsertUser detect a taken name without a lookup first.
const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS platform_users(user_id TEXT PRIMARY KEY, user_name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL, created_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS platform_tickets(ticket_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES platform_users(user_id),
    expires_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS platform_tickets_expiry ON platform_tickets(expires_at);
)SQL";

// Relies on column order: a query read here must select user_id, user_name, password_hash.
PlatformUser ReadUser(const SqliteQuery& q) { return {q.Text(0), q.Text(1), q.Text(2)}; }
}  // namespace

// Defined here because the unique_ptr member needs the complete SqliteConnection, which the header
// only declares.
PlatformAccountStore::~PlatformAccountStore() = default;

std::unique_ptr<PlatformAccountStore> PlatformAccountStore::Open(const std::string& path, std::string* error) {
    std::unique_ptr<PlatformAccountStore> store(new PlatformAccountStore());
    try {
        std::string why;
        if (!MakeOwnerOnlyFile(path, &why)) throw StorageError(why);
        store->db_ = std::make_unique<SqliteConnection>(path, false);
        store->db_->Exec(kSchema);
        // Taken once the schema has run, when the file must exist. Device and inode together
        // identify it even if another file later takes the same path.
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) throw StorageError("the file vanished while opening");
        store->path_ = path;
        store->fileDevice_ = uint64_t(st.st_dev);
        store->fileInode_ = uint64_t(st.st_ino);
    } catch (const StorageError& e) {
        if (error) *error = "platform account store " + path + ": " + e.what();
        return nullptr;
    }
    return store;
}

bool PlatformAccountStore::FileReplaced() const {
    struct stat st {};
    // Any failure of stat counts as replaced, so changes are refused when the file cannot be
    // confirmed.
    if (stat(path_.c_str(), &st) != 0) return true;
    return uint64_t(st.st_dev) != fileDevice_ || uint64_t(st.st_ino) != fileInode_;
}

std::string PlatformAccountStore::Fault() {
    if (!FileReplaced()) return "";
    std::string fault = "the account file " + path_ + " was removed or replaced while the server ran";
    if (!replacedLogged_.exchange(true)) Log::Error("brelvak-server: account store: " + fault + "; account changes are refused");
    return fault;
}

template <class Change>
auto PlatformAccountStore::Write(Change&& change) {
    // IMMEDIATE takes SQLite's write lock up front, so a busy database fails here and not halfway
    // through the change.
    db_->Run("BEGIN IMMEDIATE");
    try {
        auto result = change();
        // Checked after the change and just before COMMIT, to keep the gap in which a replacement
        // goes unnoticed short. The throw lands in the handler below, which rolls back.
        if (std::string fault = Fault(); !fault.empty()) throw StorageError(fault);
        db_->Run("COMMIT");
        return result;
    } catch (...) {
        // SQLite ends the transaction itself on some errors, and a ROLLBACK would then fail. A
        // failing ROLLBACK is swallowed so that the caller gets the first error.
        if (db_->InTransaction()) {
            try {
                db_->Run("ROLLBACK");
            } catch (...) {}
        }
        throw;
    }
}

bool PlatformAccountStore::InsertUser(const PlatformUser& user, const std::string& nameKey, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Write([&] {
        db_->Query(
               "INSERT INTO platform_users(user_id, user_name, name_key, password_hash, created_at) VALUES (?1, ?2, ?3, ?4, ?5) "
               "ON CONFLICT DO NOTHING")
            .Bind(1, user.userId)
            .Bind(2, user.userName)
            .Bind(3, nameKey)
            .Bind(4, user.passwordHash)
            .Bind(5, now)
            .Run();
        // A conflict inserts nothing and leaves the count at 0, so a second user with the same
        // name key gets false, not an exception.
        return db_->Changes() == 1;
    });
}

std::optional<PlatformUser> PlatformAccountStore::FindByName(const std::string& nameKey) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto q = db_->Query("SELECT user_id, user_name, password_hash FROM platform_users WHERE name_key = ?1");
    q.Bind(1, nameKey);
    if (!q.Step()) return std::nullopt;
    return ReadUser(q);
}

void PlatformAccountStore::InsertTicket(const std::string& ticketHash, const std::string& userId, int64_t expiresAt, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    Write([&] {
        // Expired tickets are purged only here. With now = 1000, one expiring at 1000 goes and one
        // at 1001 stays, the same boundary UserOfTicket uses.
        db_->Query("DELETE FROM platform_tickets WHERE expires_at <= ?1").Bind(1, now).Run();
        db_->Query("INSERT INTO platform_tickets(ticket_hash, user_id, expires_at) VALUES (?1, ?2, ?3)")
            .Bind(1, ticketHash)
            .Bind(2, userId)
            .Bind(3, expiresAt)
            .Run();
        // Write stores the lambda's result in a variable, so it must return something even when no
        // caller needs it.
        return true;
    });
}

std::optional<std::string> PlatformAccountStore::UserOfTicket(const std::string& ticketHash, int64_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Expiry is tested here too, since an expired row stays until the next InsertTicket.
    auto q = db_->Query("SELECT user_id FROM platform_tickets WHERE ticket_hash = ?1 AND expires_at > ?2");
    q.Bind(1, ticketHash).Bind(2, now);
    if (!q.Step()) return std::nullopt;
    return q.Text(0);
}

void PlatformAccountStore::DeleteTicket(const std::string& ticketHash) {
    std::lock_guard<std::mutex> lock(mutex_);
    Write([&] {
        // A hash that is not there deletes no row and is no error, so signing out twice is
        // harmless.
        db_->Query("DELETE FROM platform_tickets WHERE ticket_hash = ?1").Bind(1, ticketHash).Run();
        return true;
    });
}
