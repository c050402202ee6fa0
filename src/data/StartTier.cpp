#include "data/StartTier.h"

#include "data/JsonFields.h"

nlohmann::ordered_json StartTier::ToJsonValue() const {
    nlohmann::ordered_json j;
    j["key"] = key;
    j["value"] = value;
    return j;
}

std::optional<StartTier> StartTier::FromJsonValue(const nlohmann::json& json, const std::string& where,
                                                  std::vector<std::string>& problems) {
    if (!json.is_object()) {
        problems.push_back(where + ": must be an object");
        return std::nullopt;
    }
    StartTier record;
    JsonFields fields(json, where, problems);
    fields.Read("key", record.key);
    fields.Read("value", record.value);
    if (fields.HasProblems()) return std::nullopt;
    return record;
}
