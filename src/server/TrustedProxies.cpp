#include "server/TrustedProxies.h"

#include <arpa/inet.h>

std::string TrustedProxies::Canonical(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return "";
    std::string address = text.substr(begin, end - begin + 1);
    char out[INET6_ADDRSTRLEN] = {};
    unsigned char raw[16];
    if (inet_pton(AF_INET, address.c_str(), raw) == 1) return inet_ntop(AF_INET, raw, out, sizeof out) ? out : "";
    if (inet_pton(AF_INET6, address.c_str(), raw) == 1) return inet_ntop(AF_INET6, raw, out, sizeof out) ? out : "";
    return "";
}

bool TrustedProxies::Add(const std::vector<std::string>& addresses, std::string* error) {
    for (const std::string& a : addresses) {
        std::string canonical = Canonical(a);
        if (canonical.empty()) {
            if (error) *error = "TrustedProxies::Add: not an IP address: " + a;
            return false;
        }
        trusted_.insert(canonical);
    }
    return true;
}

std::string TrustedProxies::ClientOf(const std::string& peer, const std::string& forwardedFor) const {
    std::string current = Canonical(peer);
    if (current.empty()) return peer;
    size_t end = forwardedFor.size();
    // Each trusted hop appended the address it saw; walk the chain back from the nearest hop.
    while (trusted_.count(current) && end > 0) {
        size_t comma = forwardedFor.rfind(',', end - 1);
        size_t begin = comma == std::string::npos ? 0 : comma + 1;
        std::string hop = Canonical(forwardedFor.substr(begin, end - begin));
        if (hop.empty()) break;  // a malformed entry: the last trusted hop is as far as we know
        current = hop;
        end = comma == std::string::npos ? 0 : comma;
    }
    return current;
}
