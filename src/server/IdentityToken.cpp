/*
 * Turns the claims of an identity token into base64url text and back. EncodedPayload writes the
 * JSON and encodes it; Decode undoes both steps and checks the form of the claims, but neither a
 * signature nor the expiry, which IdentityTokenVerifier checks. KeyId derives the name that links
 * a token to its public key.
 */
#include "server/IdentityToken.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

namespace {
const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

bool IsLowerHex(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
}  // namespace

// Three bytes become four characters; one byte left over gives two characters and two give three,
// with no padding. The single byte 0xFF becomes n = 0xFF0000, whose top sextets are 63 and 48, so
// the text is "_w".
std::string IdentityToken::Base64Url(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(n >> s) & 63];
    }
    if (bytes.size() - i == 1) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
    } else if (bytes.size() - i == 2) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
    }
    return out;
}

std::optional<std::string> IdentityToken::FromBase64Url(const std::string& text) {
    // A last group of one character would carry 6 bits, too few for a byte, so Base64Url cannot
    // produce this length.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const char* at = c ? std::char_traits<char>::find(kAlphabet, 64, c) : nullptr;
        if (!at) return std::nullopt;
        // Old bits may shift out at the top of the buffer: at most 12 low bits are still waiting
        // to be read.
        buffer = buffer << 6 | uint32_t(at - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xff);
        }
    }
    // "_w" leaves four zero bits and decodes to 0xFF, while "_x" leaves 0001 and is refused.
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;  // one text per byte string
    return out;
}

std::string IdentityToken::KeyId(const unsigned char* rawPublicKey, size_t length) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(rawPublicKey, length, digest, &n, EVP_sha256(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 8; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

std::string IdentityToken::EncodedPayload() const {
    // The ordered JSON type keeps the members in the order written here; dump throws when the
    // subject is not valid UTF-8.
    nlohmann::ordered_json payload = {{"v", 1}, {"kid", keyId}, {"sub", subject}, {"exp", expiresAt}, {"nonce", nonce}};
    return Base64Url(payload.dump());
}

std::optional<IdentityToken> IdentityToken::Decode(const std::string& encodedPayload) {
    auto text = FromBase64Url(encodedPayload);
    if (!text) return std::nullopt;
    // With exceptions off, bad JSON yields a discarded value, which the is_object test then
    // refuses.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains("v") || j["v"] != 1) return std::nullopt;
    for (const char* member : {"kid", "sub", "nonce"})
        if (!j.contains(member) || !j[member].is_string()) return std::nullopt;
    if (!j.contains("exp") || !j["exp"].is_number_integer()) return std::nullopt;
    IdentityToken token{j["kid"], j["sub"], j["exp"].get<int64_t>(), j["nonce"]};
    if (!IsLowerHex(token.keyId, 16) || !IsLowerHex(token.nonce, 32) || token.subject.empty()) return std::nullopt;
    return token;
}
