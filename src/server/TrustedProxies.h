#pragma once
#include <set>
#include <string>
#include <vector>

// The addresses whose X-Forwarded-For header the server believes (reverse proxies of the
// operator's own). A request's client is the nearest address in the header's chain that is not a
// trusted proxy; a request from any other peer is its peer, whatever it claims.
class TrustedProxies {
public:
    TrustedProxies() = default;
    // Addresses in text form (IPv4 or IPv6); false with *error naming the first one that is not.
    bool Add(const std::vector<std::string>& addresses, std::string* error);

    // The believed client address of a request from `peer` carrying `forwardedFor` (the
    // comma-separated X-Forwarded-For chain, oldest first; empty when absent).
    std::string ClientOf(const std::string& peer, const std::string& forwardedFor) const;

    bool empty() const { return trusted_.empty(); }

private:
    // The canonical text of an IP address, or empty when `text` is not one.
    static std::string Canonical(const std::string& text);

    std::set<std::string> trusted_;  // canonical texts
};
