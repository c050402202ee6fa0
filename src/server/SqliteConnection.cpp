/*
 * Wraps SQLite connections and their prepared statements, turning failures into StorageError. A
 * connection prepares each statement once and keeps it; Query lends it out as a SqliteQuery, which
 * is bound, stepped and read, and whose destructor makes the statement ready for the next use. A
 * query must therefore end before its connection does, and before the same statement is asked for
 * again.
 */
#include "server/SqliteConnection.h"

#include <sqlite3.h>

#include <mutex>

#include "server/Storage.h"

namespace {
// SQLite keeps memory statistics under one process-wide mutex that every allocation of every
// connection takes; with the writer and many readers at work that mutex is contended on each
// statement. Nothing here reads the statistics, so they are turned off before SQLite starts (a
// process that started SQLite already keeps them on; the call then fails harmlessly).
void ConfigureSqliteOnce() {
    // sqlite3_config is not thread-safe and works only before SQLite initialises, hence the single
    // call ahead of the first open.
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// sqlite3_errmsg describes the latest call on the handle, so call this directly after the failing
// one.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw StorageError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}
}  // namespace

SqliteQuery::SqliteQuery(SqliteConnection& connection, sqlite3_stmt* statement, const char* sql)
    : connection_(connection), statement_(statement), sql_(sql) {}

SqliteQuery::~SqliteQuery() {
    // The reset ends a read left half way, which would otherwise keep its snapshot open; its
    // return code only repeats an error Step has already thrown.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

SqliteQuery& SqliteQuery::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) Fail(connection_.Handle(), std::string("bind in ") + sql_);
    return *this;
}

SqliteQuery& SqliteQuery::Bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` may be a temporary. Parameter
    // indexes start at 1, column indexes at 0.
    if (sqlite3_bind_text(statement_, index, value.data(), int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(connection_.Handle(), std::string("bind in ") + sql_);
    return *this;
}

SqliteQuery& SqliteQuery::BindNull(int index) {
    if (sqlite3_bind_null(statement_, index) != SQLITE_OK) Fail(connection_.Handle(), std::string("bind in ") + sql_);
    return *this;
}

SqliteQuery& SqliteQuery::Bind(int index, const std::optional<int64_t>& value) { return value ? Bind(index, *value) : BindNull(index); }

// True means a row is ready to be read. Do not step again after false: SQLite would start the
// statement over.
bool SqliteQuery::Step() {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(connection_.Handle(), std::string("step of ") + sql_);
}

void SqliteQuery::Run() {
    while (Step()) {}
}

int64_t SqliteQuery::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SqliteQuery::Text(int column) const {
    // The text is fetched before its length, because the fetch may convert the value and change
    // its byte count. NULL reads as an empty string; IsNull tells the two apart.
    const unsigned char* text = sqlite3_column_text(statement_, column);
    int bytes = sqlite3_column_bytes(statement_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(bytes)) : std::string();
}

bool SqliteQuery::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

SqliteConnection::SqliteConnection(const std::string& path, bool readOnly) {
    ConfigureSqliteOnce();
    // SQLITE_OPEN_NOMUTEX means that two threads must not use one connection at the same time. A
    // read-only connection does not create a missing file; its writes are barred by query_only
    // below.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (readOnly ? 0 : SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open can still leave a handle to close; the message is copied first because it
        // belongs to that handle.
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("cannot open database " + path + ": " + message);
    }
    // Waits up to 10 seconds for another connection's lock before reporting busy.
    sqlite3_busy_timeout(db_, 10000);
    sqlite3_extended_result_codes(db_, 1);
    try {
        Exec("PRAGMA foreign_keys=ON");
        if (!readOnly) {
            Exec("PRAGMA journal_mode=WAL");
            // In WAL mode, FULL syncs the log at every commit, so a committed transaction survives
            // a power cut.
            Exec("PRAGMA synchronous=FULL");
        } else {
            Exec("PRAGMA query_only=ON");
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the handle is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has any.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

SqliteQuery SqliteConnection::Query(const char* sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        sqlite3_stmt* statement = nullptr;
        // The persistent flag tells SQLite the statement will be kept for long. A failed prepare
        // throws before anything is stored.
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            Fail(db_, std::string("prepare of ") + sql);
        found = statements_.emplace(sql, statement).first;
    }
    return SqliteQuery(*this, found->second, sql);
}

void SqliteConnection::Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db_);
        // SQLite allocated the message, so SQLite frees it, after the copy; null is accepted.
        sqlite3_free(message);
        throw StorageError(text + " (in: " + sql.substr(0, 60) + ")");
    }
}

// Autocommit is off between BEGIN and the end of the transaction, including an end SQLite forces
// by rolling back after some errors.
bool SqliteConnection::InTransaction() const { return !sqlite3_get_autocommit(db_); }
// Counts the rows of the latest INSERT, UPDATE or DELETE; a SELECT leaves the old number standing.
int64_t SqliteConnection::Changes() const { return sqlite3_changes64(db_); }
int64_t SqliteConnection::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
