/*
 * Turns JSON members and number texts into C++ values, checking presence and type before
 * converting, so that an unexpected answer yields a default.
 */
#include "backend/BackendAnswer.h"

#include <charconv>

#include "platform/JsonInt.h"
#include "platform/Log.h"

int BackendAnswer::Int(const nlohmann::json& j, const char* key, int fallback) {
    // An explicit null counts as missing: it gives the fallback without a warning.
    if (!j.is_object() || !j.contains(key) || j[key].is_null()) return fallback;
    if (auto n = JsonInt(j[key])) return *n;
    Log::Warning(std::string("BackendAnswer.Int: the member ") + key + " is no int (" + j[key].dump() + "); " + std::to_string(fallback) +
                 " is used");
    return fallback;
}

bool BackendAnswer::Bool(const nlohmann::json& j, const char* key) { return j.contains(key) && j[key].is_boolean() && j[key].get<bool>(); }

std::optional<std::string> BackendAnswer::Text(const nlohmann::json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_string()) return std::nullopt;
    return j[key].get<std::string>();
}

// from_chars stops at the first character that doesn't fit, so "12a" fails the end check; "-5"
// gives -5, and a number beyond int sets ec.
std::optional<int> BackendAnswer::ParseInt(const std::string& text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}
