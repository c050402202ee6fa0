#pragma once
#include <nlohmann/json.hpp>
#include <string>

// Reads a request body as JSON: the value nlohmann::json::parse(text, nullptr, false) gives (a
// discarded value when the text is not JSON), found faster. Bodies are mostly one long string (a
// play log or a battle record); a vectorised parser reads them several times faster than the
// character-by-character one, and builds the same value. Texts where the two could differ in
// detail (string escapes \u, numbers out of range, large bodies, anything it refuses) are left
// to nlohmann::json, which decides; so are small bodies, read about as fast by either.
class RequestJson {
public:
    static nlohmann::json Parse(const std::string& text);

    static constexpr size_t kMinFastBytes = 512;        // smaller bodies: nlohmann::json alone
    static constexpr size_t kMaxFastBytes = 64 * 1024;  // larger bodies: nlohmann::json alone
};
