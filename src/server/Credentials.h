#pragma once
#include <cstdint>
#include <string>

// Session tickets and platform identity tokens.
class Credentials {
public:
    // A fresh session ticket: 32 random bytes from the system's generator, as 64 hex digits.
    static std::string NewTicket();
    // What the store keeps of a ticket: its SHA-256 as hex. Tickets themselves are never stored.
    static std::string TicketHash(const std::string& ticket);
    // A public player id: 8 random bytes as 16 upper-case hex digits.
    static std::string NewPlayerId();
    // A uniform draw from 0..bound-1 (bound >= 1) from the system's generator (battle seeds, maps,
    // built-in opponents: nothing a player can predict or steer).
    static uint64_t RandomBelow(uint64_t bound);

    // Identity token "<expiry>.<mac>": mac = lower-case hex HMAC-SHA256 under `key` of
    // id + "." + expiry text; expiry in Unix seconds.
    static std::string MakeIdentityToken(const std::string& id, int64_t expiry, const std::string& key);
    // Accepted when the form is right, the mac matches (compared in constant time), and the
    // expiry lies after `now` and no more than kMaxTokenLifetime after it.
    static bool VerifyIdentityToken(const std::string& id, const std::string& token, const std::string& key, int64_t now);

    static constexpr int64_t kMaxTokenLifetime = 24 * 3600;
};
