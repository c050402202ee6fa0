#include "server/Credentials.h"

#include <openssl/rand.h>
#include <sodium.h>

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
    if (bytes > sizeof buffer || RAND_bytes(buffer, int(bytes)) != 1) throw std::runtime_error("the system random generator failed");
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

// Every call checks a session with this: libsodium's SHA-256 hashes without the allocations and
// the algorithm look-up of a generic digest.
std::string Credentials::TicketHash(const std::string& ticket) {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("Credentials::TicketHash: libsodium does not start");
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(ticket.data()), ticket.size());
    return Hex(digest, sizeof digest);
}
