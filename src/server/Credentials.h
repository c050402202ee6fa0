#pragma once
#include <cstdint>
#include <string>

// Session tickets, their hashes, public player ids and unpredictable draws.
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
};
