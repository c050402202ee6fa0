/*
 * Keeps settings as rows of one SQLite table and holds the process-wide store behind a separate
 * mutex. Open tries the file, then a fresh file once a damaged one is set aside, then an in-memory
 * database. Reads and writes hold the store's own mutex, and all but DeleteAll run through a
 * short-lived prepared statement. When no database is open, a statement tests false, so reads give
 * the default and writes do nothing.
 */
#include "platform/PreferenceStore.h"

#include <sqlite3.h>

#include "platform/DataFolder.h"
#include "platform/LocalDataFile.h"
#include "platform/Log.h"

namespace {
// Guards only the pointer below; the settings inside the store have their own mutex.
std::mutex defaultMutex;
std::shared_ptr<PreferenceStore> defaultStore;

// The primary key allows one row per key. is_text tells which value column is in use, and Put
// leaves the other null. IF NOT EXISTS lets this run on every open.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " is_text INTEGER NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT)";

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    // A null db skips the prepare and leaves stmt_ null, so callers must test the statement before
    // Bind or Step.
    Statement(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            Log::Error(std::string("PreferenceStore: cannot prepare statement: ") + sqlite3_errmsg(db));
            stmt_ = nullptr;
        }
    }
    // Finalising a null statement is a harmless no-op, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    // Parameter indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text, so the argument
    // need not outlive the call.
    void Bind(int index, const std::string& text) { sqlite3_bind_text(stmt_, index, text.c_str(), int(text.size()), SQLITE_TRANSIENT); }
    void Bind(int index, long long number) { sqlite3_bind_int64(stmt_, index, number); }
    int Step() { return sqlite3_step(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};
}  // namespace

// The lock is held while the file is opened, so two threads asking for the first time still share
// one store.
PreferenceStore& PreferenceStore::Default() {
    std::lock_guard<std::mutex> lock(defaultMutex);
    // Open makes the file, after it has checked the one there: an empty file is one it did not write.
    if (!defaultStore) defaultStore = Open(DataFilePath("preferences.db"));
    return *defaultStore;
}

// With null, the next call of Default opens the data-folder file again. A reference obtained
// earlier from Default stays valid only while something else still owns that store.
void PreferenceStore::SetDefault(std::shared_ptr<PreferenceStore> store) {
    std::lock_guard<std::mutex> lock(defaultMutex);
    defaultStore = std::move(store);
}

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {}

PreferenceStore::~PreferenceStore() {
    if (db_) sqlite3_close(db_);
}

std::shared_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path) {
    std::shared_ptr<PreferenceStore> store(new PreferenceStore(path));
    std::string error;
    // A failure here is only logged; OpenFile below decides whether the file can be used.
    if (!LocalDataFile::PrepareForOpen(path, &error)) Log::Error("PreferenceStore.Open: " + error);
    if (store->OpenFile(path)) {
        store->persistent_ = true;
        return store;
    }
    // Only a damaged file is moved aside; a busy or unreadable one is left as it is.
    if ((store->lastError_ == SQLITE_NOTADB || store->lastError_ == SQLITE_CORRUPT) &&
        LocalDataFile::SetAside(path, sqlite3_errstr(store->lastError_), &error) && store->OpenFile(path)) {
        // Reached only when the damaged file was moved and the second OpenFile worked. The reason
        // is read from lastError_ first, because OpenFile overwrites it.
        store->persistent_ = true;
        return store;
    }
    Log::Error("PreferenceStore.Open: cannot use " + path + "; settings are kept in memory for this run");
    // persistent_ stays false and path_ still names the requested file, so Path alone does not
    // tell where the values are.
    store->OpenFile(":memory:");
    return store;
}

std::shared_ptr<PreferenceStore> PreferenceStore::InMemory() {
    std::shared_ptr<PreferenceStore> store(new PreferenceStore(":memory:"));
    store->OpenFile(":memory:");
    return store;
}

// Leaves db_ either fully set up or null, with the failing SQLite code in lastError_, which Open
// uses to tell a damaged file from a busy one.
bool PreferenceStore::OpenFile(const std::string& file) {
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    // The file and its journals are the owner's only (SQLite gives journals the file's mode); when
    // the file cannot be made, opening it fails below and says why.
    if (file != ":memory:") MakeOwnerOnlyFile(file);
    lastError_ = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (lastError_ != SQLITE_OK) {
        if (db_) Log::Error("PreferenceStore: cannot open " + file + ": " + sqlite3_errmsg(db_));
        // SQLite usually hands back a handle even when opening fails, and it must be closed;
        // closing null does nothing.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // SQLite reads the file lazily, so one that is not a database usually passes the open and
    // fails here. The chain stops at the first failure, which keeps that code in lastError_.
    bool ok = Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=FULL") && Exec(kSchema);
    if (!ok) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    return ok;
}

// Takes no lock itself: DeleteAll calls it with mutex_ held, and OpenFile runs before the store is
// handed out.
bool PreferenceStore::Exec(const char* sql) {
    char* error = nullptr;
    lastError_ = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (lastError_ == SQLITE_OK) return true;
    Log::Error(std::string("PreferenceStore: ") + (error ? error : "unknown error") + " (" + path_ + ")");
    sqlite3_free(error);
    return false;
}

bool PreferenceStore::HasKey(const std::string& key) const {
    // Declared before the statement, so the statement is finalised while the mutex is still held.
    std::lock_guard<std::mutex> lock(mutex_);
    Statement s(db_, "SELECT 1 FROM preferences WHERE key = ?1");
    if (!s) return false;
    s.Bind(1, key);
    return s.Step() == SQLITE_ROW;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The is_text condition makes a text under this key look like a missing one.
    Statement s(db_, "SELECT int_value FROM preferences WHERE key = ?1 AND is_text = 0");
    if (!s) return defaultValue;
    s.Bind(1, key);
    if (s.Step() != SQLITE_ROW) return defaultValue;
    return int(sqlite3_column_int64(s.get(), 0));
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement s(db_, "SELECT text_value FROM preferences WHERE key = ?1 AND is_text = 1");
    if (!s) return defaultValue;
    s.Bind(1, key);
    if (s.Step() != SQLITE_ROW) return defaultValue;
    const unsigned char* text = sqlite3_column_text(s.get(), 0);
    // Asked for after the text, since fetching the text may convert the value and change its
    // length. The bytes belong to the statement and are copied before it is finalised.
    int size = sqlite3_column_bytes(s.get(), 0);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(size)) : std::string();
}

void PreferenceStore::SetInt(const std::string& key, int value) { Put(key, false, value, ""); }

void PreferenceStore::SetString(const std::string& key, const std::string& value) { Put(key, true, 0, value); }

// Writes both value columns on each call, so a change of kind leaves nothing behind: SetInt("a",
// 5) then SetString("a", "x") ends as one row with is_text 1, int_value null and text_value "x".
void PreferenceStore::Put(const std::string& key, bool isText, long long number, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A single statement outside an explicit transaction commits on its own.
    Statement s(db_,
                "INSERT INTO preferences (key, is_text, int_value, text_value) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT(key) DO UPDATE SET is_text = excluded.is_text, int_value = excluded.int_value, "
                "text_value = excluded.text_value");
    if (!s) return;
    s.Bind(1, key);
    s.Bind(2, isText ? 1LL : 0LL);
    if (isText) {
        sqlite3_bind_null(s.get(), 3);
        s.Bind(4, text);
    } else {
        s.Bind(3, number);
        sqlite3_bind_null(s.get(), 4);
    }
    if (s.Step() != SQLITE_DONE) Log::Error("PreferenceStore: cannot write " + key + ": " + sqlite3_errmsg(db_));
}

void PreferenceStore::DeleteKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement s(db_, "DELETE FROM preferences WHERE key = ?1");
    if (!s) return;
    s.Bind(1, key);
    // Deleting a missing key also ends in SQLITE_DONE, so it is not logged.
    if (s.Step() != SQLITE_DONE) Log::Error("PreferenceStore: cannot delete " + key + ": " + sqlite3_errmsg(db_));
}

void PreferenceStore::DeleteAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_) Exec("DELETE FROM preferences");
}
