#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The addresses whose X-Forwarded-For header the server believes (reverse proxies of the
// operator's own), given as single addresses or CIDR ranges, IPv4 or IPv6 ("10.0.0.1",
// "10.0.0.0/8", "2001:db8::/32"). A request's client is the nearest address in the header's chain
// that is not a trusted proxy; a request from any other peer is its peer, whatever it claims.
// An IPv4 address written as an IPv4-mapped IPv6 one ("::ffff:10.0.0.1") is the IPv4 address.
class TrustedProxies {
public:
    TrustedProxies() = default;
    // Addresses or ranges in text form; false with *error naming the first one that is neither.
    bool Add(const std::vector<std::string>& addresses, std::string* error);

    // Whether `address` (text form) lies in a trusted range.
    bool Trusts(const std::string& address) const;

    // The believed client address of a request from `peer` carrying `forwardedFor` (the
    // comma-separated X-Forwarded-For chain, oldest first; empty when absent).
    std::string ClientOf(const std::string& peer, const std::string& forwardedFor) const;

    bool empty() const { return ranges_.empty(); }

private:
    struct Address {
        bool v6 = false;
        std::array<uint8_t, 16> bytes{};  // the first 4 for IPv4
    };
    struct Range {
        Address first;
        int prefixBits = 0;
    };
    // An IP address in text form (blanks around it allowed), or none.
    static std::optional<Address> Parse(const std::string& text);
    static std::string Text(const Address& address);
    bool Contains(const Address& address) const;

    std::vector<Range> ranges_;
};
