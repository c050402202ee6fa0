#pragma once
#include <atomic>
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
//
// A change is refused (StorageError) once the file is no longer the one opened (deleted, renamed
// away or replaced): it would be acknowledged into a file nobody opens again. The first refusal of
// such an episode is logged.
class PlatformAccountStore {
public:
    static std::unique_ptr<PlatformAccountStore> Open(const std::string& path, std::string* error);
    ~PlatformAccountStore();

    // Empty while the file keeps changes, else why not (logged the first time).
    std::string Fault();

    // False when the name is taken.
    bool InsertUser(const PlatformUser& user, const std::string& nameKey, int64_t now);
    std::optional<PlatformUser> FindByName(const std::string& nameKey);

    void InsertTicket(const std::string& ticketHash, const std::string& userId, int64_t expiresAt, int64_t now);
    std::optional<std::string> UserOfTicket(const std::string& ticketHash, int64_t now);
    void DeleteTicket(const std::string& ticketHash);

private:
    PlatformAccountStore() = default;
    bool FileReplaced() const;
    // Runs `change` in one transaction, committed only while the file is still the one opened.
    template <class Change>
    auto Write(Change&& change);

    std::mutex mutex_;
    std::unique_ptr<SqliteConnection> db_;
    std::string path_;
    uint64_t fileDevice_ = 0, fileInode_ = 0;  // identity of the file opened
    std::atomic<bool> replacedLogged_{false};
};
