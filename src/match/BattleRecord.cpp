#include "match/BattleRecord.h"

#include <cmath>

#include "data/JsonFields.h"
#include "data/StringCompressor.h"

namespace {

template <typename T>
std::optional<T> Fail(std::string* error, const std::string& message) {
    if (error) *error = "BattleRecord: " + message;
    return std::nullopt;
}

// An integral member inside [low, high]; missing leaves out unchanged.
bool ReadInt(const nlohmann::json& j, const char* key, int64_t low, int64_t high, int64_t& out, std::string& why) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_number_integer() && !it->is_number_unsigned()) {
        why = std::string("\"") + key + "\" must be an integer";
        return false;
    }
    const int64_t v = it->is_number_unsigned() ? (it->get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(it->get<uint64_t>()))
                                               : it->get<int64_t>();
    if (v < low || v > high) {
        why = std::string("\"") + key + "\" is out of range: " + std::to_string(v);
        return false;
    }
    out = v;
    return true;
}

bool ReadText(const nlohmann::json& j, const char* key, std::string& out, std::string& why) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) {
        why = std::string("\"") + key + "\" must be a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadList(const nlohmann::json& j, const char* key, std::vector<DeployModel>& out, std::string& why) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_array()) {
        why = std::string("\"") + key + "\" must be an array";
        return false;
    }
    std::vector<std::string> problems;
    out = DeployModel::ListFromJsonValue(*it, key, problems);
    if (!problems.empty()) {
        why = problems.front();
        return false;
    }
    return true;
}

}  // namespace

std::vector<DeployModel> BattleRecord::StandingTeam1() const {
    std::vector<DeployModel> standing;
    for (const DeployModel& entry : deploymentList)
        if (entry.deleteTime == 0) standing.push_back(entry);
    return standing;
}

std::string BattleRecord::ToJson() const {
    nlohmann::ordered_json j;
    j["recordVersion"] = recordVersion;
    j["simVersion"] = simVersion;
    j["contentHash"] = contentHash;
    j["seed"] = seed;
    j["map"] = map;
    j["battleType"] = int(battleType);
    j["campaignType"] = campaignType;
    j["campaignIdx"] = campaignIdx;
    j["deploymentList"] = DeployModel::ListToJsonValue(deploymentList);
    j["bonusCost"] = bonusCost;
    j["surrenderFrame"] = surrenderFrame;
    j["result"] = result;
    j["frames"] = frames;
    if (!team2DeploymentList.empty()) j["team2DeploymentList"] = DeployModel::ListToJsonValue(team2DeploymentList);
    return JsonFields::Dump(j);
}

std::optional<BattleRecord> BattleRecord::FromJson(const std::string& json, std::string* error) {
    nlohmann::json j;
    std::string why;
    if (!JsonFields::Parse(json, j, &why)) return Fail<BattleRecord>(error, why);
    if (!j.is_object()) return Fail<BattleRecord>(error, "not a JSON object");
    BattleRecord r;
    int64_t version = 0, map = r.map, type = int64_t(r.battleType), campaignType = r.campaignType, campaignIdx = r.campaignIdx,
            bonus = r.bonusCost;
    bool ok = ReadInt(j, "recordVersion", 0, INT32_MAX, version, why) && ReadText(j, "simVersion", r.simVersion, why) &&
              ReadText(j, "contentHash", r.contentHash, why) && ReadInt(j, "seed", 0, (int64_t(1) << 31) - 1, r.seed, why) &&
              ReadInt(j, "map", 1, 3, map, why) && ReadInt(j, "battleType", 0, 2, type, why) &&
              ReadInt(j, "campaignType", -1, 2, campaignType, why) && ReadInt(j, "campaignIdx", -1, 9999, campaignIdx, why) &&
              ReadList(j, "deploymentList", r.deploymentList, why) && ReadInt(j, "bonusCost", 0, 1'000'000, bonus, why) &&
              ReadInt(j, "surrenderFrame", -1, INT64_MAX, r.surrenderFrame, why) && ReadText(j, "result", r.result, why) &&
              ReadInt(j, "frames", 0, INT64_MAX, r.frames, why) && ReadList(j, "team2DeploymentList", r.team2DeploymentList, why);
    if (!ok) return Fail<BattleRecord>(error, why);
    if (version != kRecordVersion) return Fail<BattleRecord>(error, "unknown recordVersion " + std::to_string(version));
    if (r.result != "WIN" && r.result != "LOSE" && r.result != "DRAW") return Fail<BattleRecord>(error, "\"result\" must be WIN, LOSE or DRAW");
    r.recordVersion = int(version);
    r.map = int(map);
    r.battleType = BattleType(type);
    r.campaignType = int(campaignType);
    r.campaignIdx = int(campaignIdx);
    r.bonusCost = int(bonus);
    return r;
}

std::string BattleRecord::ToCompressed() const { return StringCompressor::CompressString(ToJson()); }

std::optional<BattleRecord> BattleRecord::FromCompressed(const std::string& text, std::string* error) {
    std::string why;
    auto json = StringCompressor::DecompressString(text, &why);
    if (!json) return Fail<BattleRecord>(error, "not a compressed record: " + why);
    return FromJson(*json, error);
}

std::optional<BattleRecord> BattleRecord::FromText(const std::string& text, std::string* error) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && (text[first] == '{' || text[first] == '[')) return FromJson(text, error);
    return FromCompressed(text, error);
}
