/*
 * Parses version texts into numbers and compares them as numbers, so "1.10" is higher than "1.9".
 */
#include "backend/AppVersion.h"

#include <charconv>

std::optional<AppVersion> AppVersion::Parse(const std::string& text) {
    AppVersion v;
    size_t start = 0;
    for (;;) {
        size_t dot = text.find('.', start);
        std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        long long n = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
        // An empty part rejects "1." and "1..2", the end check rejects "1a", and ec catches
        // numbers too large for long long.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || n < 0) return std::nullopt;
        v.parts_.push_back(n);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (v.parts_.size() < 2 || v.parts_.size() > 4) return std::nullopt;
    return v;
}

int AppVersion::Compare(const AppVersion& other) const {
    for (size_t i = 0; i < 4; ++i) {
        // Parse admits no negative numbers, so -1 ranks a left-out component below a given 0.
        long long a = i < parts_.size() ? parts_[i] : -1;
        long long b = i < other.parts_.size() ? other.parts_[i] : -1;
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}
