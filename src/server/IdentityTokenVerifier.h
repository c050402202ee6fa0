#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/IdentityToken.h"

// The public keys the game service accepts identity tokens from: several at once, so that an
// issuer's key can be replaced without a gap (the old and the new key are both accepted until the
// old one is taken out). It holds no private key and cannot make tokens. Immutable once built;
// safe to share between threads.
class IdentityTokenVerifier {
public:
    IdentityTokenVerifier();
    ~IdentityTokenVerifier();
    IdentityTokenVerifier(IdentityTokenVerifier&&) noexcept;
    IdentityTokenVerifier& operator=(IdentityTokenVerifier&&) noexcept;

    // Adds an Ed25519 public key in PEM (SubjectPublicKeyInfo); false with *error when it is not one.
    bool AddPublicKeyPem(const std::string& pem, std::string* error);
    // Adds the key of a PEM file; every "*.pem" file of a folder (a missing folder adds none).
    bool AddPublicKeyFile(const std::string& file, std::string* error);
    bool AddPublicKeyFolder(const std::string& folder, std::string* error);

    size_t KeyCount() const { return keys_.size(); }

    // The claims of `token` when it is well formed, signed by one of the accepted keys, made for
    // `id`, and expires after `now` but no more than kMaxLifetime after it. Whether its nonce was
    // used before is the caller's to check (the store remembers used nonces).
    std::optional<IdentityToken> Verify(const std::string& id, const std::string& token, int64_t now) const;

    static constexpr int64_t kMaxLifetime = 600;  // seconds

private:
    std::map<std::string, void*> keys_;  // key id -> EVP_PKEY
};
