#pragma once
#include <memory>
#include <optional>
#include <string>

#include "server/Storage.h"

// The storage a --db value names: "sqlite:PATH", "sqlite://PATH" or a bare path (an SQLite file),
// or "postgresql://..." / "postgres://..." (a PostgreSQL database, when this build has it).
struct StorageUrl {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    std::string location;  // the SQLite file, or the PostgreSQL URL as given

    // Empty with *error when the value names no store this build has.
    static std::optional<StorageUrl> Parse(const std::string& value, std::string* error);
    // Opens (creating or migrating) the store; null with *error. `connections` bounds the
    // connections a PostgreSQL store keeps, an SQLite store reads on that many (0: each
    // store's default).
    std::unique_ptr<Storage> Open(std::string* error, int connections) const;
    // Whether this build can store in PostgreSQL.
    static bool HasPostgres();
};
