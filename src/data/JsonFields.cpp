/*
 * Reads typed members out of one JSON object and collects readable messages about those that do
 * not fit. Each Read overload looks its key up through Member, checks the JSON type and stores the
 * value only once it has passed; a mismatch goes through Refuse, which adds a message to the
 * caller's list and returns false. Because false also means that the member was absent, callers
 * tell the two apart by the problem list. The static functions cover the text side: parsing,
 * dumping and choosing how a float is written.
 */
#include "data/JsonFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

// Object and problem lists are held by reference or pointer, so they must outlive the reader. The
// list's size at this moment is kept so that HasProblems reports only what was added afterwards,
// even when many readers share one list.
JsonFields::JsonFields(const nlohmann::json& object, std::string where, std::vector<std::string>& problems,
                       std::vector<std::string>* entryProblems)
    : object_(object),
      where_(std::move(where)),
      problems_(problems),
      entryProblems_(entryProblems ? entryProblems : &problems),
      before_(problems.size()) {}

// The pointer leads into the caller's JSON object and stays good only as long as that object is
// unchanged.
const nlohmann::json* JsonFields::Member(const char* key) const {
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) return nullptr;
    return &*it;
}

void JsonFields::Problem(const std::string& message) { problems_.push_back(where_ + ": " + message); }

bool JsonFields::Refuse(const std::string& message) {
    Problem(message);
    return false;
}

bool JsonFields::Read(const char* key, std::string& out) {
    const nlohmann::json* v = Member(key);
    if (!v) return false;
    if (!v->is_string()) return Refuse(std::string("\"") + key + "\" must be a string");
    out = v->get<std::string>();
    return true;
}

bool JsonFields::Read(const char* key, int32_t& out) {
    const nlohmann::json* v = Member(key);
    if (!v) return false;
    const std::string wrong = std::string("\"") + key + "\" must be an integer";
    if (v->is_number_integer() || v->is_number_unsigned()) {
        // The library's is_number_integer is also true for unsigned numbers, so these are split
        // off first: 18446744073709551615 fetched as int64_t would turn into -1 and pass the range
        // check.
        if (v->is_number_unsigned()) {
            uint64_t u = v->get<uint64_t>();
            if (u > uint64_t(std::numeric_limits<int32_t>::max())) return Refuse(wrong + " in the 32-bit range");
            out = int32_t(u);
            return true;
        }
        int64_t i = v->get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
            return Refuse(wrong + " in the 32-bit range");
        out = int32_t(i);
        return true;
    }
    if (v->is_number_float()) {
        double d = v->get<double>();
        // A whole number written with a fraction part is accepted: 3.0 is stored as 3, while 2.5
        // is refused.
        if (!std::isfinite(d) || d != std::trunc(d)) return Refuse(wrong);
        if (d < double(std::numeric_limits<int32_t>::min()) || d > double(std::numeric_limits<int32_t>::max()))
            return Refuse(wrong + " in the 32-bit range");
        out = int32_t(d);
        return true;
    }
    return Refuse(wrong);
}

bool JsonFields::Read(const char* key, float& out) {
    const nlohmann::json* v = Member(key);
    if (!v) return false;
    if (!v->is_number()) return Refuse(std::string("\"") + key + "\" must be a number");
    float f = float(v->get<double>());
    // Tested after narrowing, because a valid double such as 1e39 becomes infinite as a float.
    if (!std::isfinite(f)) return Refuse(std::string("\"") + key + "\" must be a finite number");
    out = f;
    return true;
}

bool JsonFields::Read(const char* key, bool& out) {
    const nlohmann::json* v = Member(key);
    if (!v) return false;
    if (!v->is_boolean()) return Refuse(std::string("\"") + key + "\" must be true or false");
    out = v->get<bool>();
    return true;
}

bool JsonFields::Read(const char* key, glm::vec2& out) {
    const nlohmann::json* v = Member(key);
    if (!v) return false;
    if (!v->is_object()) return Refuse(std::string("\"") + key + "\" must be an object with \"x\" and \"y\"");
    // The nested reader shares the problem list, so a bad "x" also counts as a problem of this
    // reader. A missing coordinate keeps its old value.
    JsonFields members(*v, where_ + ": " + key, problems_);
    members.Read("x", out.x);
    members.Read("y", out.y);
    return true;
}

// Widening 0.1f directly would be written as 0.10000000149011612. Printing the float in its
// shortest form, "0.1", and parsing that as a double gives the double that is written as 0.1.
double JsonFields::ForWriting(float value) {
    if (!std::isfinite(value)) return 0.0;
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    double d = 0;
    std::from_chars(buffer, result.ptr, d);
    return d;
}

bool JsonFields::Parse(const std::string& text, nlohmann::json& out, std::string* error) {
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." without the tag
        std::string what = e.what();
        size_t tagEnd = what.find("] ");
        if (what.rfind("[json.exception", 0) == 0 && tagEnd != std::string::npos) what = what.substr(tagEnd + 2);
        if (error) *error = "not valid JSON (" + what + ")";
        // A failed parse clears whatever the caller's value held before.
        out = nullptr;
        return false;
    }
}

std::string JsonFields::Dump(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string JsonFields::JoinProblems(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems) text += (text.empty() ? "" : "; ") + p;
    return text;
}

bool JsonFields::ReadNumbers(const char* key, float* out, size_t count) {
    static const char* const kCounts[] = {"no", "one", "two", "three", "four"};
    const nlohmann::json* v = Member(key);
    if (!v) return false;
    // Small counts are spelled out, so 3 gives "three numbers"; 5 lies beyond the table and gives
    // "5 numbers".
    const std::string wrong = std::string("\"") + key + "\" must be an array of " +
                              (count < std::size(kCounts) ? kCounts[count] : std::to_string(count)) + " numbers";
    if (!v->is_array() || v->size() != count) return Refuse(wrong);
    // Values are gathered here first, so [1, "a", 3] is refused without having overwritten out[0].
    std::vector<float> numbers;
    for (const nlohmann::json& n : *v) {
        // NAN stands in for an entry that is no number, so the one finite check below refuses both
        // cases.
        const float f = n.is_number() ? float(n.get<double>()) : NAN;
        if (!std::isfinite(f)) return Refuse(wrong);
        numbers.push_back(f);
    }
    std::copy(numbers.begin(), numbers.end(), out);
    return true;
}

bool JsonFields::Read(const char* key, std::vector<std::string>& out) {
    const nlohmann::json* v = Member(key);
    if (!v) return false;
    const std::string wrong = std::string("\"") + key + "\" must be an array of strings";
    if (!v->is_array()) return Refuse(wrong);
    std::vector<std::string> texts;
    for (const nlohmann::json& text : *v) {
        if (!text.is_string()) return Refuse(wrong);
        texts.push_back(text.get<std::string>());
    }
    // The old list is replaced as a whole, and an empty array therefore empties it.
    out = std::move(texts);
    return true;
}
