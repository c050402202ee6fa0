/*
 * Turns the text of a database option into a backend kind and location, then opens the matching
 * Storage. Parse rejects unsupported forms before anything is opened; Open picks the backend from
 * the stored kind. Both report failure through `error`, which must not be null.
 */
#include "server/StorageUrl.h"

#include "server/SqliteStorage.h"
#if BRELVAK_HAS_POSTGRES
#include "server/PostgresStorage.h"
#endif

bool StorageUrl::HasPostgres() { return BRELVAK_HAS_POSTGRES != 0; }

std::optional<StorageUrl> StorageUrl::Parse(const std::string& value, std::string* error) {
    StorageUrl url;
    if (value.rfind("postgresql://", 0) == 0 || value.rfind("postgres://", 0) == 0) {
        if (!HasPostgres()) {
            *error = "--db: this build has no PostgreSQL storage (libpqxx-dev was not installed when it was built: scripts/deps.sh server)";
            return std::nullopt;
        }
        url.kind = Kind::Postgres;
        url.location = value;
        return url;
    }
    url.location = value;
    if (value.rfind("sqlite://", 0) == 0)
        url.location = value.substr(9);
    else if (value.rfind("sqlite:", 0) == 0)
        url.location = value.substr(7);
    if (url.location.find("://") != std::string::npos) {
        *error = "--db: expected sqlite:PATH, a path or postgresql://..., got " + url.location.substr(0, url.location.find("://") + 3);
        return std::nullopt;
    }
    return url;
}

std::unique_ptr<Storage> StorageUrl::Open(std::string* error, int connections) const {
#if BRELVAK_HAS_POSTGRES
    if (kind == Kind::Postgres)
        return PostgresStorage::Open(location, error, connections > 0 ? connections : PostgresStorage::kDefaultConnections);
#endif
    if (kind == Kind::Postgres) {
        *error = "--db: this build has no PostgreSQL storage";
        return nullptr;
    }
    // Zero or a negative count selects the default of 8.
    return SqliteStorage::Open(location, error, connections > 0 ? connections : 8);
}
