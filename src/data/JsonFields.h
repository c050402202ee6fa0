#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

// Typed reading of the members of one JSON object, for the game's tolerant record readers:
// a missing or null member leaves the field as it is; a member of the wrong type leaves the field
// as it is and adds a message "<where>: "<key>" must be <type>" to the problems. Each Read is true
// when the member was present and stored.
class JsonFields {
public:
    // Problems of the entries of a list member go to entryProblems when given, else to problems.
    JsonFields(const nlohmann::json& object, std::string where, std::vector<std::string>& problems,
               std::vector<std::string>* entryProblems = nullptr);

    bool Read(const char* key, std::string& out);
    bool Read(const char* key, int32_t& out);  // integral numbers inside the int32 range
    bool Read(const char* key, float& out);    // finite numbers inside the float range
    bool Read(const char* key, bool& out);
    // An object {"x","y"} of numbers, each read as a float member (where "<where>: <key>"); true
    // when the member is an object, even when one of its numbers was refused.
    bool Read(const char* key, glm::vec2& out);
    // An array of exactly three numbers, each read as a float.
    bool Read(const char* key, glm::vec3& out) { return ReadNumbers(key, &out.x, 3); }
    // An array of exactly count numbers, each read as a float into out[0..count); out is left as it
    // is when one of them is refused.
    bool ReadNumbers(const char* key, float* out, size_t count);
    bool Read(const char* key, std::vector<std::string>& out);  // an array of strings
    // An enumeration stored as its integral number.
    template <typename Enum>
    requires std::is_enum_v<Enum>
    bool Read(const char* key, Enum& out) {
        int32_t number = int32_t(out);
        const bool read = Read(key, number);
        out = Enum(number);
        return read;
    }
    // An array of records read by T::FromJsonValue (where "<key>[<index>]"); entries with problems
    // are left out and described with the entry problems. True when the member is an array.
    template <typename T>
    bool Read(const char* key, std::vector<T>& out) {
        const nlohmann::json* v = Member(key);
        if (!v) return false;
        if (!v->is_array()) return Refuse(std::string("\"") + key + "\" must be an array");
        std::vector<T> list;
        for (size_t i = 0; i < v->size(); ++i)
            if (auto entry = T::FromJsonValue((*v)[i], key + ("[" + std::to_string(i) + "]"), *entryProblems_))
                list.push_back(std::move(*entry));
        out = std::move(list);
        return true;
    }
    // The member when present and not null, else null; the caller checks its type.
    const nlohmann::json* Member(const char* key) const;
    void Problem(const std::string& message);

    bool HasProblems() const { return problems_.size() > before_; }
    const std::string& Where() const { return where_; }

    // The value to store for a float so that the written JSON number is the float's shortest
    // decimal form ("2.5", "0.1", "0.0"), which reads back to the same single-precision value.
    // Non-finite values are written as 0.
    static double ForWriting(float value);
    // Parses text as JSON; null with a message when it is not valid JSON.
    static bool Parse(const std::string& text, nlohmann::json& out, std::string* error);
    // Compact text of a value; invalid UTF-8 in texts is replaced instead of failing.
    static std::string Dump(const nlohmann::ordered_json& value, int indent = -1);
    // Problems joined into one message, separated by "; ".
    static std::string JoinProblems(const std::vector<std::string>& problems);

private:
    bool Refuse(const std::string& message);  // adds the problem; false

    const nlohmann::json& object_;
    std::string where_;
    std::vector<std::string>& problems_;
    std::vector<std::string>* entryProblems_;
    size_t before_;
};
