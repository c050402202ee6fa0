#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// Open connections by peer address, with a cap per address: one address cannot take the
// connections every other player needs. Safe from any thread.
class PeerConnectionCap {
public:
    explicit PeerConnectionCap(int perAddress = 0) : perAddress_(perAddress) {}

    // Counts a new connection from `address`; false (and nothing counted) when the address holds
    // its cap already. `capped` false: counted, never refused (a trusted proxy).
    bool Open(const std::string& address, bool capped = true);
    // Forgets one connection counted by Open.
    void Close(const std::string& address);

private:
    int perAddress_;  // 0: no cap
    mutable std::mutex mutex_;
    std::unordered_map<std::string, int> open_;
};
