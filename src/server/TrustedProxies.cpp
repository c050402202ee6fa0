/*
 * Decides which address a request is credited to when reverse proxies stand in front of the
 * server. Add turns text into prefix ranges, and ClientOf follows the forwarded chain backwards
 * for as long as Contains finds the current address in one of them. Parse brings IPv4-mapped
 * addresses down to plain IPv4, so both spellings match the same ranges.
 */
#include "server/TrustedProxies.h"

#include <arpa/inet.h>

namespace {
std::string Trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// Compares whole bytes, then the leading bits of the last one: 12 bits give the masks 0xff and
// 0xf0. A prefix of 0 compares nothing and matches.
bool SamePrefix(const uint8_t* a, const uint8_t* b, int bits) {
    for (int i = 0; bits > 0; ++i, bits -= 8) {
        uint8_t mask = bits >= 8 ? 0xff : uint8_t(0xff << (8 - bits));
        if ((a[i] & mask) != (b[i] & mask)) return false;
    }
    return true;
}
}  // namespace

std::optional<TrustedProxies::Address> TrustedProxies::Parse(const std::string& text) {
    std::string trimmed = Trimmed(text);
    Address a;
    if (inet_pton(AF_INET, trimmed.c_str(), a.bytes.data()) == 1) return a;
    if (inet_pton(AF_INET6, trimmed.c_str(), a.bytes.data()) != 1) return std::nullopt;
    static const uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(kMapped, kMapped + 12, a.bytes.begin())) {
        Address v4;
        std::copy(a.bytes.begin() + 12, a.bytes.end(), v4.bytes.begin());
        return v4;
    }
    a.v6 = true;
    return a;
}

std::string TrustedProxies::Text(const Address& address) {
    char out[INET6_ADDRSTRLEN] = {};
    return inet_ntop(address.v6 ? AF_INET6 : AF_INET, address.bytes.data(), out, sizeof out) ? out : "";
}

bool TrustedProxies::Add(const std::vector<std::string>& addresses, std::string* error) {
    for (const std::string& entry : addresses) {
        std::string text = Trimmed(entry);
        size_t slash = text.find('/');
        auto address = Parse(text.substr(0, slash));
        int maxBits = address && address->v6 ? 128 : 32;
        int bits = maxBits;
        if (address && slash != std::string::npos) {
            std::string digits = text.substr(slash + 1);
            // At most three digits keep std::stoi in range. A malformed prefix becomes -1, which
            // the test below refuses along with one longer than the address, such as /33 on IPv4.
            bool number = !digits.empty() && digits.size() <= 3 && digits.find_first_not_of("0123456789") == std::string::npos;
            bits = number ? std::stoi(digits) : -1;
        }
        if (!address || bits < 0 || bits > maxBits) {
            if (error) *error = "TrustedProxies::Add: not an IP address or CIDR range: " + entry;
            return false;
        }
        ranges_.push_back({*address, bits});
    }
    return true;
}

bool TrustedProxies::Contains(const Address& address) const {
    // The family is compared first because IPv4 addresses use the same leading bytes as IPv6 ones.
    for (const Range& r : ranges_)
        if (r.first.v6 == address.v6 && SamePrefix(r.first.bytes.data(), address.bytes.data(), r.prefixBits)) return true;
    return false;
}

bool TrustedProxies::Trusts(const std::string& address) const {
    if (ranges_.empty()) return false;
    auto parsed = Parse(address);
    return parsed && Contains(*parsed);
}

// With the chain "A, B, C" from a trusted peer, C trusted and B not, the result is B; A is not
// read, so whatever was written in front of B has no effect.
std::string TrustedProxies::ClientOf(const std::string& peer, const std::string& forwardedFor) const {
    if (ranges_.empty()) return peer;  // no proxy is believed: nothing to parse
    auto current = Parse(peer);
    if (!current) return peer;
    size_t end = forwardedFor.size();
    // Each trusted hop appended the address it saw; walk the chain back from the nearest hop.
    while (Contains(*current) && end > 0) {
        size_t comma = forwardedFor.rfind(',', end - 1);
        size_t begin = comma == std::string::npos ? 0 : comma + 1;
        auto hop = Parse(forwardedFor.substr(begin, end - begin));
        if (!hop) break;  // a malformed entry: the last trusted hop is as far as we know
        current = hop;
        end = comma == std::string::npos ? 0 : comma;
    }
    return Text(*current);
}
