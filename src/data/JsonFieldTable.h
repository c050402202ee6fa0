#pragma once
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "data/JsonFields.h"

// One member of a record and its JSON key. A field may carry a rule checked after the member was
// read: it returns the problem ("\"key\" must be ...") or an empty text when the value is usable.
template <typename Record, typename Value>
struct JsonField {
    using Check = std::string (*)(const Value&);
    const char* key;
    Value Record::*member;
    Check check = nullptr;
};
template <typename Record, typename Value>
JsonField(const char*, Value Record::*) -> JsonField<Record, Value>;
template <typename Record, typename Value, typename CheckFn>
JsonField(const char*, Value Record::*, CheckFn) -> JsonField<Record, Value>;

// A record's field table: every member its JSON form holds, in the order written. Reading and
// writing both walk the same table, so a member cannot be read without being written or the other
// way round.
//     const auto kFields = std::tuple{JsonField{"x", &Point::x}, JsonField{"y", &Point::y}};
template <typename Table, typename Visit>
void ForEachJsonField(const Table& table, Visit&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, table);
}

// The value written for a member: numbers as they are, floats as their shortest decimal form,
// enumerations as their number, a vec2 as {"x","y"}, a list as an array of its records' values.
inline nlohmann::ordered_json JsonFieldValue(const std::string& value) { return value; }
inline nlohmann::ordered_json JsonFieldValue(int32_t value) { return value; }
inline nlohmann::ordered_json JsonFieldValue(bool value) { return value; }
inline nlohmann::ordered_json JsonFieldValue(float value) { return JsonFields::ForWriting(value); }
inline nlohmann::ordered_json JsonFieldValue(const glm::vec2& value) {
    return {{"x", JsonFields::ForWriting(value.x)}, {"y", JsonFields::ForWriting(value.y)}};
}
template <typename Enum>
requires std::is_enum_v<Enum> nlohmann::ordered_json JsonFieldValue(Enum value) { return int32_t(value); }
template <typename T>
nlohmann::ordered_json JsonFieldValue(const std::vector<T>& list) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const T& entry : list) array.push_back(entry.ToJsonValue());
    return array;
}

// Reads every member of the table that is present, by the rules of JsonFields::Read, then applies
// the field's check to a member that was read.
template <typename Record, typename Table>
void ReadJsonFields(JsonFields& in, Record& record, const Table& table) {
    ForEachJsonField(table, [&](const auto& field) {
        if (!in.Read(field.key, record.*field.member) || !field.check) return;
        const std::string problem = field.check(record.*field.member);
        if (!problem.empty()) in.Problem(problem);
    });
}

// The record's JSON object, members in table order.
template <typename Record, typename Table>
nlohmann::ordered_json WriteJsonFields(const Record& record, const Table& table) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    ForEachJsonField(table, [&](const auto& field) { j[field.key] = JsonFieldValue(record.*field.member); });
    return j;
}
