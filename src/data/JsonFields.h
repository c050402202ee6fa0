#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Typed reading of the members of one JSON object, for the game's tolerant record readers:
// a missing or null member leaves the field as it is; a member of the wrong type leaves the field
// as it is and adds a message "<where>: "<key>" must be <type>" to the problems.
class JsonFields {
public:
    JsonFields(const nlohmann::json& object, std::string where, std::vector<std::string>& problems);

    void Read(const char* key, std::string& out);
    void Read(const char* key, int32_t& out);  // integral numbers inside the int32 range
    void Read(const char* key, float& out);    // finite numbers inside the float range
    void Read(const char* key, bool& out);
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
    const nlohmann::json& object_;
    std::string where_;
    std::vector<std::string>& problems_;
    size_t before_;
};
