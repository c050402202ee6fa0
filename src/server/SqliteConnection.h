#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

class SqliteConnection;

// One use of a cached prepared statement: bind, step, read columns; reset when it goes out of
// scope. Failures throw StorageError naming the statement.
class SqliteQuery {
public:
    SqliteQuery(SqliteConnection& connection, sqlite3_stmt* statement, const char* sql);
    ~SqliteQuery();
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    SqliteQuery& Bind(int index, int64_t value);
    SqliteQuery& Bind(int index, const std::string& value);
    SqliteQuery& BindNull(int index);
    SqliteQuery& Bind(int index, const std::optional<int64_t>& value);
    // True while a row is available.
    bool Step();
    void Run();  // steps to the end
    int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    SqliteConnection& connection_;
    sqlite3_stmt* statement_;
    const char* sql_;
};

// An SQLite connection with its prepared statements, used by one thread at a time.
class SqliteConnection {
public:
    // Opens (and creates) the file; WAL journal, full sync, foreign keys, a busy timeout.
    // Throws StorageError when the file cannot be opened as a database.
    SqliteConnection(const std::string& path, bool readOnly);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqliteQuery Query(const char* sql);  // `sql` must outlive the connection (a literal)
    void Exec(const std::string& sql);   // statements without parameters, parsed each time
    // A statement without parameters or rows (BEGIN, COMMIT, SAVEPOINT ...), prepared once.
    void Run(const char* sql) { Query(sql).Run(); }
    bool InTransaction() const;
    int64_t Changes() const;
    int64_t LastInsertId() const;
    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};
