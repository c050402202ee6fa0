/*
 * Converts a battle record to JSON or compressed text and back. One table, kFields, ties each JSON
 * key to a struct member and its bounds; writing and reading both walk it, so the two directions
 * cannot drift apart. Reading picks a ReadMember overload by the member's type, stops at the first
 * problem, and then checks the version and the result text. The compressed form wraps the same
 * JSON, so both forms end in FromJson and obey the same checks.
 */
#include "match/BattleRecord.h"

#include <cmath>

#include "data/JsonFieldTable.h"
#include "data/StringCompressor.h"

namespace {

// Lets a failing reader report and return in one statement. The error pointer may be null, in
// which case the reason is dropped.
template <typename T>
std::optional<T> Fail(std::string* error, const std::string& message) {
    if (error) *error = "BattleRecord: " + message;
    return std::nullopt;
}

// One member of the record: integral members (and the battle type) must lie inside [low, high];
// a list marked optional is written only when it is not empty.
template <typename Value>
struct RecordField {
    const char* key;
    Value BattleRecord::*member;
    int64_t low = 0;
    int64_t high = 0;
    bool writtenWhenEmpty = true;
};
// Deduces Value from the member pointer alone and lets Rest absorb the optional bounds and flag,
// so table entries need not spell out their type.
template <typename Value, typename... Rest>
RecordField(const char*, Value BattleRecord::*, Rest...) -> RecordField<Value>;

// The order here is the key order of the written JSON and the order in which problems are found. A
// member added to the struct but not here is neither written nor read. An integral entry needs
// explicit bounds: with the defaults, low and high are both 0 and nothing but 0 would be accepted.
const auto kFields = std::tuple{RecordField{"recordVersion", &BattleRecord::recordVersion, 0, INT32_MAX},
                                RecordField{"simVersion", &BattleRecord::simVersion},
                                RecordField{"contentHash", &BattleRecord::contentHash},
                                RecordField{"seed", &BattleRecord::seed, 0, (int64_t(1) << 31) - 1},
                                RecordField{"map", &BattleRecord::map, 1, 3},
                                RecordField{"battleType", &BattleRecord::battleType, 0, 2},
                                RecordField{"campaignType", &BattleRecord::campaignType, -1, 2},
                                RecordField{"campaignIdx", &BattleRecord::campaignIdx, -1, 9999},
                                RecordField{"deploymentList", &BattleRecord::deploymentList},
                                RecordField{"bonusCost", &BattleRecord::bonusCost, 0, 1'000'000},
                                RecordField{"surrenderFrame", &BattleRecord::surrenderFrame, -1, INT64_MAX},
                                RecordField{"result", &BattleRecord::result},
                                RecordField{"frames", &BattleRecord::frames, 0, INT64_MAX},
                                RecordField{"team2DeploymentList", &BattleRecord::team2DeploymentList, 0, 0, false}};

// An integral member (the battle type by its number) inside [low, high].
template <typename Value>
bool ReadMember(const nlohmann::json& member, const RecordField<Value>& field, Value& out, std::string& why) {
    // A number with a fraction part is refused even when it is whole, such as 3.0.
    if (!member.is_number_integer() && !member.is_number_unsigned()) {
        why = std::string("\"") + field.key + "\" must be an integer";
        return false;
    }
    // Unsigned values too big for int64_t are clamped rather than cast. For example, a campaignIdx
    // of 18446744073709551615 would become -1 by a cast and pass its lower bound; clamped to
    // INT64_MAX it exceeds 9999 and is refused.
    const int64_t v = member.is_number_unsigned()
                          ? (member.get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(member.get<uint64_t>()))
                          : member.get<int64_t>();
    if (v < field.low || v > field.high) {
        why = std::string("\"") + field.key + "\" is out of range: " + std::to_string(v);
        return false;
    }
    // The cast loses nothing, because the bounds in the table fit each member's type, and 0 to 2
    // are exactly the BattleType values.
    out = Value(v);
    return true;
}

// Being no template, this overload wins over the integral one for text members; the list overload
// below works the same way.
bool ReadMember(const nlohmann::json& member, const RecordField<std::string>& field, std::string& out, std::string& why) {
    if (!member.is_string()) {
        why = std::string("\"") + field.key + "\" must be a text";
        return false;
    }
    out = member.get<std::string>();
    return true;
}

bool ReadMember(const nlohmann::json& member, const RecordField<std::vector<DeployModel>>& field, std::vector<DeployModel>& out,
                std::string& why) {
    if (!member.is_array()) {
        why = std::string("\"") + field.key + "\" must be an array";
        return false;
    }
    // The list parser gathers its problems, but the first one is enough to refuse the record. The
    // partly filled list does no harm, as FromJson then discards the whole record.
    std::vector<std::string> problems;
    out = DeployModel::ListFromJsonValue(member, field.key, problems);
    if (!problems.empty()) {
        why = problems.front();
        return false;
    }
    return true;
}

template <typename Value>
nlohmann::ordered_json WrittenMember(const Value& value) {
    if constexpr (std::is_enum_v<Value>)
        return int(value);
    else if constexpr (std::is_same_v<Value, std::vector<DeployModel>>)
        return DeployModel::ListToJsonValue(value);
    else
        return value;
}

}  // namespace

// A deleteTime of 0 marks an entry that was never removed: delete times 0, 12.5, 0 give the first
// and third entries.
std::vector<DeployModel> BattleRecord::StandingTeam1() const {
    std::vector<DeployModel> standing;
    for (const DeployModel& entry : deploymentList)
        if (entry.deleteTime == 0) standing.push_back(entry);
    return standing;
}

std::string BattleRecord::ToJson() const {
    nlohmann::ordered_json j;
    ForEachJsonField(kFields, [&](const auto& field) {
        const auto& value = this->*field.member;
        // Strings have empty() too, but their flag stays true, so an empty result is still written
        // as "". Integral members skip this test at compile time.
        if constexpr (requires { value.empty(); })
            if (!field.writtenWhenEmpty && value.empty()) return;
        j[field.key] = WrittenMember(value);
    });
    return JsonFields::Dump(j);
}

// Members are read in table order and the first problem refuses the record.
std::optional<BattleRecord> BattleRecord::FromJson(const std::string& json, std::string* error) {
    nlohmann::json j;
    std::string why;
    if (!JsonFields::Parse(json, j, &why)) return Fail<BattleRecord>(error, why);
    if (!j.is_object()) return Fail<BattleRecord>(error, "not a JSON object");
    BattleRecord r;
    // Without this the struct's default would let a file that names no version pass as the current
    // one; with 0 it fails the version check below.
    r.recordVersion = 0;  // a record must name its version
    bool ok = true;
    ForEachJsonField(kFields, [&](const auto& field) {
        auto it = j.find(field.key);
        // A missing or null member keeps the struct's default, so a record without surrenderFrame
        // reads as -1. Once ok is false nothing more is read, which keeps the first reason in why.
        // Keys unknown to the table are ignored.
        if (ok && it != j.end() && !it->is_null()) ok = ReadMember(*it, field, r.*field.member, why);
    });
    if (!ok) return Fail<BattleRecord>(error, why);
    if (r.recordVersion != kRecordVersion) return Fail<BattleRecord>(error, "unknown recordVersion " + std::to_string(r.recordVersion));
    if (r.result != "WIN" && r.result != "LOSE" && r.result != "DRAW" && !r.result.empty())
        return Fail<BattleRecord>(error, "\"result\" must be WIN, LOSE, DRAW or empty (not fought yet)");
    return r;
}

std::string BattleRecord::ToCompressed() const { return StringCompressor::CompressString(ToJson()); }

std::optional<BattleRecord> BattleRecord::FromCompressed(const std::string& text, std::string* error) {
    std::string why;
    auto json = StringCompressor::DecompressString(text, &why);
    // Failures to decompress get their own wording, while failures in the JSON inside are reported
    // by FromJson unchanged.
    if (!json) return Fail<BattleRecord>(error, "not a compressed record: " + why);
    return FromJson(*json, error);
}

std::optional<BattleRecord> BattleRecord::FromText(const std::string& text, std::string* error) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // An array is sent to FromJson as well, so that it is refused as not being an object instead
    // of as bad compressed text. Empty or blank text has no first character and takes the
    // compressed path.
    if (first != std::string::npos && (text[first] == '{' || text[first] == '[')) return FromJson(text, error);
    return FromCompressed(text, error);
}
