/*
 * Converts placed units to and from JSON, singly or as lists, with one field table for both
 * directions. The list reader calls the single reader for each element and keeps those that read;
 * all problems gather in one list owned by the caller.
 */
#include "data/DeployModel.h"

#include "data/JsonFieldTable.h"

namespace {

const auto kFields = std::tuple{JsonField{"characterId", &DeployModel::characterId},
                                JsonField{"level", &DeployModel::level},
                                JsonField{"x", &DeployModel::x},
                                JsonField{"y", &DeployModel::y},
                                JsonField{"addTime", &DeployModel::addTime},
                                JsonField{"deleteTime", &DeployModel::deleteTime}};

}  // namespace

nlohmann::ordered_json DeployModel::ToJsonValue() const { return WriteJsonFields(*this, kFields); }

std::optional<DeployModel> DeployModel::FromJsonValue(const nlohmann::json& value, const std::string& where,
                                                      std::vector<std::string>& problems) {
    if (!value.is_object()) {
        problems.push_back(where + ": must be an object");
        return std::nullopt;
    }
    DeployModel entry;
    JsonFields fields(value, where, problems);
    ReadJsonFields(fields, entry, kFields);
    // The question goes to this entry's reader because problems may already hold texts from
    // earlier entries.
    if (fields.HasProblems()) return std::nullopt;
    return entry;
}

// The value must already be known to be an array, since nlohmann throws when another kind is
// indexed by number. Problem texts carry the source index: if element 1 of three is bad, the
// result holds elements 0 and 2 and the report says "[1]".
std::vector<DeployModel> DeployModel::ListFromJsonValue(const nlohmann::json& array, const std::string& where,
                                                        std::vector<std::string>& problems) {
    std::vector<DeployModel> list;
    for (size_t i = 0; i < array.size(); ++i)
        if (auto entry = FromJsonValue(array[i], where + "[" + std::to_string(i) + "]", problems)) list.push_back(std::move(*entry));
    return list;
}

nlohmann::ordered_json DeployModel::ListToJsonValue(const std::vector<DeployModel>& list) { return JsonFieldValue(list); }
