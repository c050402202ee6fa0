#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// A JSON number as an int. None for anything else: a text, a fraction (2.5), or a number outside
// int's range (3000000000, 1e300, -1e19). A whole number written as a float (3.0) reads as its
// value. Works on any nlohmann::basic_json (json and ordered_json).
template <class Json>
std::optional<int> JsonInt(const Json& value) {
    constexpr int64_t kMin = std::numeric_limits<int>::min();
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    if (value.is_number_unsigned()) {
        const uint64_t n = value.template get<uint64_t>();
        if (n > uint64_t(kMax)) return std::nullopt;
        return int(n);
    }
    if (value.is_number_integer()) {
        const int64_t n = value.template get<int64_t>();
        if (n < kMin || n > kMax) return std::nullopt;
        return int(n);
    }
    if (value.is_number_float()) {
        const double d = value.template get<double>();
        // written so that NaN fails the range test
        if (!(d >= double(kMin) && d <= double(kMax)) || std::trunc(d) != d) return std::nullopt;
        return int(d);
    }
    return std::nullopt;
}
