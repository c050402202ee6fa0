/*
 * Turns untyped JSON members into checked values, or into an error that the caller passes on. The
 * typed readers share one order: absent or null first, then the type, then the limits, so a value
 * is converted only once its type is known. The static helpers work on raw text and need no body.
 * The body is held by reference and must outlive the reader.
 */
#include "server/RequestFields.h"

#include <fmt/format.h>
#include <algorithm>

using nlohmann::json;

ServiceError RequestFields::Bad(const char* key, const std::string& what) const {
    return ServiceError::BadRequest(fmt::format("{}: \"{}\" {}", where_, key, what));
}

size_t RequestFields::CountCharacters(const std::string& utf8) {
    size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped: "é" is the bytes C3 A9 and counts
    // as 1.
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// One pass over the text; a string's contents (most of a request's bytes: play logs and battle
// records) are skipped up to the next quote or backslash.
size_t RequestFields::NestingDepth(const std::string& jsonText) {
    size_t depth = 0, deepest = 0;
    const size_t n = jsonText.size();
    const char* text = jsonText.data();
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c == '"') {
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;  // the escaped character, a quote perhaps
        } else if (c == '[' || c == '{') {
            // The text [{"a":"]"}] gives 2, since the quoted bracket is skipped.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth > 0 test keeps a stray closing bracket from wrapping the unsigned depth
            // around.
            --depth;
        }
    }
    return deepest;
}

bool RequestFields::HasControlCharacters(const std::string& utf8) {
    bool found = false;
    // Bytes of multi-byte UTF-8 characters are 0x80 or above, so they never match.
    for (unsigned char c : utf8) found |= c < 0x20 || c == 0x7F;
    return found;
}

Result<std::string> RequestFields::Text(const char* key, size_t minChars, size_t maxChars, std::optional<std::string> fallback) const {
    // The const operator[] needs an existing key, hence contains() first.
    if (!body_.contains(key) || body_[key].is_null()) {
        // The fallback is returned as given, without the length and control character checks.
        if (fallback) return *fallback;
        return Bad(key, "is missing");
    }
    const json& v = body_[key];
    if (!v.is_string()) return Bad(key, "must be text");
    const std::string& text = v.get_ref<const std::string&>();
    size_t n = CountCharacters(text);
    if (n < minChars || n > maxChars) return Bad(key, fmt::format("must be {} to {} characters long", minChars, maxChars));
    if (HasControlCharacters(text)) return Bad(key, "must not hold control characters");
    return text;
}

Result<int64_t> RequestFields::Int(const char* key, int64_t min, int64_t max, std::optional<int64_t> fallback) const {
    if (!body_.contains(key) || body_[key].is_null()) {
        if (fallback) return *fallback;
        return Bad(key, "is missing");
    }
    const json& v = body_[key];
    if (!v.is_number_integer()) return Bad(key, "must be an integer");
    // Must come before the conversion to int64_t, which would turn 2^63 into a negative number
    // that a range with a negative min could accept.
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)) return Bad(key, "is out of range");
    int64_t n = v.get<int64_t>();
    if (n < min || n > max) return Bad(key, fmt::format("must lie in {} to {}", min, max));
    return n;
}

Result<bool> RequestFields::Bool(const char* key, std::optional<bool> fallback) const {
    if (!body_.contains(key) || body_[key].is_null()) {
        if (fallback) return *fallback;
        return Bad(key, "is missing");
    }
    if (!body_[key].is_boolean()) return Bad(key, "must be true or false");
    return body_[key].get<bool>();
}

Result<json> RequestFields::Object(const char* key, bool optional) const {
    if (!body_.contains(key) || body_[key].is_null()) {
        if (optional) return json::object();
        return Bad(key, "is missing");
    }
    if (!body_[key].is_object()) return Bad(key, "must be an object");
    return body_[key];
}
