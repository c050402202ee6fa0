#pragma once
#include <cstdint>
#include <memory>
#include <string>

// Signs identity tokens (IdentityToken) with one Ed25519 private key. The key lives in a PEM file
// (PKCS#8) that only its owner may read; it is made on first use. Only the account service holds
// an issuer; the game service sees its public key only. Safe to use from many threads.
class IdentityTokenIssuer {
public:
    // Reads the key file, or makes a new key there (0600) when the file does not exist. Null with
    // *error when the file cannot be read or made, holds no Ed25519 private key, or can be read by
    // other users.
    static std::unique_ptr<IdentityTokenIssuer> LoadOrCreate(const std::string& keyFile, std::string* error);
    // A key that lives in memory only (tests).
    static std::unique_ptr<IdentityTokenIssuer> Generate();
    ~IdentityTokenIssuer();

    // A token for `subject` expiring at `expiresAt` (Unix seconds), with a fresh random nonce.
    std::string Issue(const std::string& subject, int64_t expiresAt) const;
    // The public key as PEM (SubjectPublicKeyInfo), for the game service's accepted keys.
    std::string PublicKeyPem() const;
    const std::string& KeyId() const { return keyId_; }

private:
    explicit IdentityTokenIssuer(void* key);
    void* key_;  // EVP_PKEY
    std::string keyId_;
};
