#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/ServiceError.h"

// Reads the members of a request body with their limits; every refusal is a 400 that names the
// operation and the member. A member that is absent takes the given default, or is refused when
// there is none.
class RequestFields {
public:
    RequestFields(const nlohmann::json& body, std::string where) : body_(body), where_(std::move(where)) {}

    // Text of minChars..maxChars characters (UTF-8 code points) without control characters.
    Result<std::string> Text(const char* key, size_t minChars, size_t maxChars, std::optional<std::string> fallback = std::nullopt) const;
    Result<int64_t> Int(const char* key, int64_t min, int64_t max, std::optional<int64_t> fallback = std::nullopt) const;
    Result<bool> Bool(const char* key, std::optional<bool> fallback = std::nullopt) const;
    // An object member; absent or null gives an empty object when optional.
    Result<nlohmann::json> Object(const char* key, bool optional) const;

    static size_t CountCharacters(const std::string& utf8);
    // Deepest nesting of arrays and objects in JSON text (brackets inside strings do not count).
    // Texts nested deeper than kMaxDepth are refused before they are parsed.
    static size_t NestingDepth(const std::string& jsonText);
    static constexpr size_t kMaxDepth = 32;
    static bool HasControlCharacters(const std::string& utf8);

private:
    ServiceError Bad(const char* key, const std::string& what) const;
    const nlohmann::json& body_;
    std::string where_;
};
