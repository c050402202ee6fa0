#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The identity token by which the account service vouches for one of its users to the game
// service: "<payload>.<signature>", both base64url without padding. The payload is the compact
// JSON {"v":1,"kid":K,"sub":ID,"exp":EXPIRY,"nonce":N}: K the 16 hex digits naming the signing
// key (IdentityToken::KeyId), ID the user id the token is for, EXPIRY Unix seconds, N 32 hex
// digits drawn at random. The signature is Ed25519 over the payload's base64url text.
struct IdentityToken {
    std::string keyId;
    std::string subject;
    int64_t expiresAt = 0;
    std::string nonce;

    // The payload's base64url text.
    std::string EncodedPayload() const;
    // The claims of `encodedPayload`; none when it is not a payload of this form.
    static std::optional<IdentityToken> Decode(const std::string& encodedPayload);

    // The first 8 bytes of SHA-256 over the raw 32-byte public key, as 16 lower-case hex digits.
    static std::string KeyId(const unsigned char* rawPublicKey, size_t length);

    static std::string Base64Url(const std::string& bytes);
    static std::optional<std::string> FromBase64Url(const std::string& text);

    static constexpr size_t kMaxChars = 1024;
};
