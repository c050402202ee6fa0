#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Reading the backend's answers: members of a server function's result, where a missing member
// reads as the fallback (0, false or none), and the numbers the backend keeps as texts.
class BackendAnswer {
public:
    // A member that is there but no int (a text, a fraction, a number beyond int's range) also
    // reads as the fallback, and is logged with its value.
    static int Int(const nlohmann::json& j, const char* key, int fallback = 0);
    static bool Bool(const nlohmann::json& j, const char* key);
    static std::optional<std::string> Text(const nlohmann::json& j, const char* key);
    // The whole text as a decimal int; none for anything else ("", "12a", " 1").
    static std::optional<int> ParseInt(const std::string& text);
};
