#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class SqliteConnection;

struct PlatformUser {
    std::string userId;        // the id identity tokens are made for
    std::string userName;      // as the user chose it
    std::string passwordHash;  // Argon2id, libsodium's string form
};

// The platform accounts in an SQLite file of their own, apart from the player store, readable by
// its owner only: users by name (unique without regard to ASCII case) and the account tickets of
// signed-in users, kept as SHA-256 hashes. Methods throw StorageError when the file fails. Safe
// to use from many threads (one connection behind a lock: sign-ins are rare).
class PlatformAccountStore {
public:
    static std::unique_ptr<PlatformAccountStore> Open(const std::string& path, std::string* error);
    ~PlatformAccountStore();

    // False when the name is taken.
    bool InsertUser(const PlatformUser& user, const std::string& nameKey, int64_t now);
    std::optional<PlatformUser> FindByName(const std::string& nameKey);

    void InsertTicket(const std::string& ticketHash, const std::string& userId, int64_t expiresAt, int64_t now);
    std::optional<std::string> UserOfTicket(const std::string& ticketHash, int64_t now);
    void DeleteTicket(const std::string& ticketHash);

private:
    PlatformAccountStore() = default;
    std::mutex mutex_;
    std::unique_ptr<SqliteConnection> db_;
};
