#include "server/Credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace {
std::string Hex(const unsigned char* bytes, size_t n, bool upper = false) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}

std::string RandomHex(size_t bytes, bool upper) {
    unsigned char buffer[64];
    if (bytes > sizeof buffer || RAND_bytes(buffer, int(bytes)) != 1)
        throw std::runtime_error("the system random generator failed");
    return Hex(buffer, bytes, upper);
}
}  // namespace

std::string Credentials::NewTicket() { return RandomHex(32, false); }

std::string Credentials::NewPlayerId() { return RandomHex(8, true); }

// Rejection sampling: draws that fall in the incomplete last block of `bound` values are drawn again.
uint64_t Credentials::RandomBelow(uint64_t bound) {
    if (bound <= 1) return 0;
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    for (;;) {
        uint64_t value = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1)
            throw std::runtime_error("Credentials::RandomBelow: the system random generator failed");
        if (value < limit) return value % bound;
    }
}

std::string Credentials::TicketHash(const std::string& ticket) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(ticket.data(), ticket.size(), digest, &length, EVP_sha256(), nullptr);
    return Hex(digest, length);
}

std::string Credentials::MakeIdentityToken(const std::string& id, int64_t expiry, const std::string& key) {
    std::string expiryText = std::to_string(expiry);
    std::string message = id + "." + expiryText;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(message.data()), message.size(),
         mac, &length);
    return expiryText + "." + Hex(mac, length);
}

bool Credentials::VerifyIdentityToken(const std::string& id, const std::string& token, const std::string& key, int64_t now) {
    if (key.empty()) return false;
    size_t dot = token.find('.');
    if (dot == std::string::npos || dot == 0 || dot > 12 || token.size() - dot - 1 != 64) return false;
    int64_t expiry = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (token[i] < '0' || token[i] > '9') return false;
        expiry = expiry * 10 + (token[i] - '0');
    }
    if (std::to_string(expiry) != token.substr(0, dot)) return false;  // no leading zeros: one text per expiry
    if (expiry <= now || expiry > now + kMaxTokenLifetime) return false;
    std::string expected = MakeIdentityToken(id, expiry, key);
    return expected.size() == token.size() && CRYPTO_memcmp(expected.data(), token.data(), token.size()) == 0;
}
