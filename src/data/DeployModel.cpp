#include "data/DeployModel.h"

#include "data/JsonFields.h"

nlohmann::ordered_json DeployModel::ToJsonValue() const {
    nlohmann::ordered_json j;
    j["characterId"] = characterId;
    j["level"] = level;
    j["x"] = x;
    j["y"] = y;
    j["addTime"] = JsonFields::ForWriting(addTime);
    j["deleteTime"] = JsonFields::ForWriting(deleteTime);
    return j;
}

std::optional<DeployModel> DeployModel::FromJsonValue(const nlohmann::json& value, const std::string& where,
                                                      std::vector<std::string>& problems) {
    if (!value.is_object()) {
        problems.push_back(where + ": must be an object");
        return std::nullopt;
    }
    DeployModel entry;
    JsonFields fields(value, where, problems);
    fields.Read("characterId", entry.characterId);
    fields.Read("level", entry.level);
    fields.Read("x", entry.x);
    fields.Read("y", entry.y);
    fields.Read("addTime", entry.addTime);
    fields.Read("deleteTime", entry.deleteTime);
    if (fields.HasProblems()) return std::nullopt;
    return entry;
}

std::vector<DeployModel> DeployModel::ListFromJsonValue(const nlohmann::json& array, const std::string& where,
                                                        std::vector<std::string>& problems) {
    std::vector<DeployModel> list;
    for (size_t i = 0; i < array.size(); ++i)
        if (auto entry = FromJsonValue(array[i], where + "[" + std::to_string(i) + "]", problems)) list.push_back(std::move(*entry));
    return list;
}

nlohmann::ordered_json DeployModel::ListToJsonValue(const std::vector<DeployModel>& list) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const DeployModel& entry : list) array.push_back(entry.ToJsonValue());
    return array;
}
