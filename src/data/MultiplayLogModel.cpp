#include "data/MultiplayLogModel.h"

#include "data/JsonFields.h"
#include "platform/Log.h"

std::string MultiplayLogModel::ToJson() const { return JsonFields::Dump(ToJsonValue()); }

nlohmann::ordered_json MultiplayLogModel::ToJsonValue() const {
    nlohmann::ordered_json j;
    j["playerName"] = playerName;
    j["playerElo"] = playerElo;
    j["playerRank"] = playerRank;
    j["deploymentList"] = DeployModel::ListToJsonValue(deploymentList);
    return j;
}

bool MultiplayLogModel::ReadJson(const std::string& json, std::string* error, std::vector<std::string>* problems) {
    nlohmann::json value;
    if (!JsonFields::Parse(json, value, error)) return false;
    if (!value.is_object()) {
        if (error) *error = "a play log must be a JSON object";
        return false;
    }
    MultiplayLogModel read = *this;
    std::vector<std::string> fieldProblems;
    JsonFields fields(value, "play log", fieldProblems);
    fields.Read("playerName", read.playerName);
    fields.Read("playerElo", read.playerElo);
    fields.Read("playerRank", read.playerRank);
    const nlohmann::json* list = fields.Member("deploymentList");
    if (list && !list->is_array()) fields.Problem("\"deploymentList\" must be an array");
    if (!fieldProblems.empty()) {
        if (error) *error = JsonFields::JoinProblems(fieldProblems);
        return false;
    }
    if (list) {
        std::vector<std::string> entryProblems;
        read.deploymentList = DeployModel::ListFromJsonValue(*list, "deploymentList", entryProblems);
        for (const std::string& p : entryProblems) {
            if (problems)
                problems->push_back(p);
            else
                Log::Error("MultiplayLogModel.FromJson: " + p + " (entry left out)");
        }
    }
    *this = std::move(read);
    return true;
}

std::optional<MultiplayLogModel> MultiplayLogModel::FromJson(const std::string& json, std::string* error,
                                                             std::vector<std::string>* problems) {
    MultiplayLogModel log;
    if (!log.ReadJson(json, error, problems)) return std::nullopt;
    return log;
}
