/*
 * Holds a set of Ed25519 public keys and checks identity tokens against them. The Add methods all
 * end in AddPublicKeyPem, which files a key under an id computed from its own bytes; Verify uses
 * the key id claimed in the token to pick the one key to try. The map owns the OpenSSL keys, so
 * moves and the destructor must leave each with one owner.
 */
#include "server/IdentityTokenVerifier.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <filesystem>

#include "platform/Resources.h"

namespace {
EVP_PKEY* Key(void* key) { return static_cast<EVP_PKEY*>(key); }
}  // namespace

IdentityTokenVerifier::IdentityTokenVerifier() = default;
// Clearing the source guarantees that its destructor does not free the keys a second time.
IdentityTokenVerifier::IdentityTokenVerifier(IdentityTokenVerifier&& other) noexcept : keys_(std::move(other.keys_)) {
    other.keys_.clear();
}
IdentityTokenVerifier& IdentityTokenVerifier::operator=(IdentityTokenVerifier&& other) noexcept {
    // After the swap the other object owns the former keys and frees them when it is destroyed.
    std::swap(keys_, other.keys_);
    return *this;
}
IdentityTokenVerifier::~IdentityTokenVerifier() {
    for (auto& [id, key] : keys_) EVP_PKEY_free(Key(key));
}

bool IdentityTokenVerifier::AddPublicKeyPem(const std::string& pem, std::string* error) {
    BIO* bio = BIO_new_mem_buf(pem.data(), int(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    unsigned char raw[32];
    size_t length = sizeof raw;
    // The type is tested before the raw bytes are read, and 32 bytes is the size of an Ed25519
    // public key. Freeing a null key does nothing, so a failed parse takes the same path.
    if (!key || EVP_PKEY_id(key) != EVP_PKEY_ED25519 || EVP_PKEY_get_raw_public_key(key, raw, &length) != 1) {
        EVP_PKEY_free(key);
        if (error) *error = "not an Ed25519 public key in PEM form";
        return false;
    }
    std::string id = IdentityToken::KeyId(raw, length);
    if (keys_.count(id)) {
        EVP_PKEY_free(key);  // the same key twice: accepted once
        return true;
    }
    // From here the map owns the key.
    keys_[id] = key;
    return true;
}

bool IdentityTokenVerifier::AddPublicKeyFile(const std::string& file, std::string* error) {
    auto text = ReadFileText(file);
    if (!text) {
        if (error) *error = file + ": cannot read it";
        return false;
    }
    std::string why;
    if (!AddPublicKeyPem(*text, &why)) {
        if (error) *error = file + ": " + why;
        return false;
    }
    return true;
}

// Stops at the first bad file; keys added before it stay in the map.
bool IdentityTokenVerifier::AddPublicKeyFolder(const std::string& folder, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".pem" && !AddPublicKeyFile(entry.path().string(), error)) return false;
    return true;
}

std::optional<IdentityToken> IdentityTokenVerifier::Verify(const std::string& id, const std::string& token, int64_t now) const {
    if (token.size() > IdentityToken::kMaxChars) return std::nullopt;
    size_t dot = token.find('.');
    // Exactly one dot is allowed, so the split into payload and signature is unambiguous.
    if (dot == std::string::npos || token.find('.', dot + 1) != std::string::npos) return std::nullopt;
    std::string payload = token.substr(0, dot);
    auto claims = IdentityToken::Decode(payload);
    auto signature = IdentityToken::FromBase64Url(token.substr(dot + 1));
    if (!claims || !signature || signature->size() != 64) return std::nullopt;
    auto key = keys_.find(claims->keyId);
    if (key == keys_.end()) return std::nullopt;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // No digest is named because Ed25519 does its own hashing. The signature covers the encoded
    // payload text, not the decoded claims.
    bool signedByKey = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, Key(key->second)) == 1 &&
                       EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                                        reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!signedByKey) return std::nullopt;
    if (claims->subject != id) return std::nullopt;
    // With now at 1000, expiries from 1001 to 1600 pass, while 1000 and 1601 are refused.
    if (claims->expiresAt <= now || claims->expiresAt > now + kMaxLifetime) return std::nullopt;
    return claims;
}
