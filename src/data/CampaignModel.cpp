#include "data/CampaignModel.h"

#include "data/JsonFields.h"
#include "platform/Log.h"

std::string CampaignModel::ToJson() const { return JsonFields::Dump(ToJsonValue()); }

nlohmann::ordered_json CampaignModel::ToJsonValue() const {
    nlohmann::ordered_json j;
    j["campaignType"] = int32_t(campaignType);
    j["campaignTitleId"] = campaignTitleId;
    j["opponentLeaderId"] = opponentLeaderId;
    j["campaignMapId"] = campaignMapId;
    j["costLimit"] = costLimit;
    j["boardSize"] = {{"x", JsonFields::ForWriting(boardSize.x)}, {"y", JsonFields::ForWriting(boardSize.y)}};
    j["enemyDataList"] = DeployModel::ListToJsonValue(enemyDataList);
    return j;
}

bool CampaignModel::ReadJson(const std::string& json, std::string* error, std::vector<std::string>* problems) {
    nlohmann::json value;
    if (!JsonFields::Parse(json, value, error)) return false;
    return ReadJsonValue(value, error, problems);
}

bool CampaignModel::ReadJsonValue(const nlohmann::json& value, std::string* error, std::vector<std::string>* problems) {
    if (!value.is_object()) {
        if (error) *error = "a campaign must be a JSON object";
        return false;
    }
    CampaignModel read = *this;
    std::vector<std::string> fieldProblems;
    JsonFields fields(value, "campaign", fieldProblems);
    int32_t type = int32_t(read.campaignType);
    fields.Read("campaignType", type);
    read.campaignType = CampaignType(type);
    fields.Read("campaignTitleId", read.campaignTitleId);
    fields.Read("opponentLeaderId", read.opponentLeaderId);
    fields.Read("campaignMapId", read.campaignMapId);
    fields.Read("costLimit", read.costLimit);
    if (const nlohmann::json* size = fields.Member("boardSize")) {
        if (!size->is_object()) {
            fields.Problem("\"boardSize\" must be an object with \"x\" and \"y\"");
        } else {
            JsonFields sizeFields(*size, "campaign: boardSize", fieldProblems);
            sizeFields.Read("x", read.boardSize.x);
            sizeFields.Read("y", read.boardSize.y);
            for (float side : {read.boardSize.x, read.boardSize.y})
                if (!(side >= 0.0f && side <= kMaxBoardSide)) {
                    fields.Problem("\"boardSize\" sides must be from 0 to " + std::to_string(int(kMaxBoardSide)));
                    break;
                }
        }
    }
    const nlohmann::json* enemies = fields.Member("enemyDataList");
    if (enemies && !enemies->is_array()) fields.Problem("\"enemyDataList\" must be an array");
    std::vector<std::string> entryProblems;
    if (enemies && enemies->is_array()) read.enemyDataList = DeployModel::ListFromJsonValue(*enemies, "enemyDataList", entryProblems);
    if (!fieldProblems.empty()) {
        if (error) *error = JsonFields::JoinProblems(fieldProblems);
        if (problems) {
            problems->insert(problems->end(), fieldProblems.begin(), fieldProblems.end());
            problems->insert(problems->end(), entryProblems.begin(), entryProblems.end());
        }
        return false;
    }
    for (const std::string& p : entryProblems) {
        if (problems)
            problems->push_back(p);
        else
            Log::Error("CampaignModel.FromJson: " + p + " (entry left out)");
    }
    *this = std::move(read);
    return true;
}

std::optional<CampaignModel> CampaignModel::FromJson(const std::string& json, std::string* error, std::vector<std::string>* problems) {
    CampaignModel model;
    if (!model.ReadJson(json, error, problems)) return std::nullopt;
    return model;
}
