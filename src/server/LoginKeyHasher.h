#pragma once
#include <string>

class Storage;

// What the store keeps of a login key (a device id or a custom id): the lower-case hex
// HMAC-SHA256 of the key under a secret of the server's, so that a copy of the database does not
// hand out the keys that sign in. The secret comes from a setting or from an owner-only file
// beside the database, made on first use; losing it loses every login.
class LoginKeyHasher {
public:
    explicit LoginKeyHasher(std::string secret) : secret_(std::move(secret)) {}

    std::string Of(const std::string& key) const;
    bool HasSecret() const { return !secret_.empty(); }

    // Reads the secret from `file` (its first line, at least 32 characters), or makes one of 32
    // random bytes as 64 hex digits there (0600) when the file does not exist. Empty with *error
    // when the file cannot be read or made, is too short, or other users may read it.
    static std::string LoadOrCreateSecret(const std::string& file, std::string* error);

    // Replaces the clear-text login keys a store of an older version kept by their hashes, once
    // per store (meta "login_keys_hashed"). False with *error when the store failed.
    static bool MigrateStore(Storage& storage, const LoginKeyHasher& hasher, std::string* error);

    static constexpr const char* kMigratedMeta = "login_keys_hashed";

private:
    std::string secret_;
};
