/*
 * Converts a campaign battle to and from JSON through one field table that serves both directions.
 * Reading goes from text to a JSON value to a working copy, which replaces the model only if the
 * top-level members are all usable. Problems are kept in two groups: those of top-level members
 * fail the read, those of enemy entries only cost the entry.
 */
#include "data/CampaignModel.h"

#include "data/JsonFieldTable.h"
#include "platform/Log.h"

namespace {

// The range test is written as a negated "inside", so a NaN side, for which every comparison is
// false, is refused too.
std::string BoardSizeProblem(const glm::vec2& size) {
    for (float side : {size.x, size.y})
        if (!(side >= 0.0f && side <= CampaignModel::kMaxBoardSide))
            return "\"boardSize\" sides must be from 0 to " + std::to_string(int(CampaignModel::kMaxBoardSide));
    return {};
}

// The order here is the order of the written keys. A new member needs a line in this table, or it
// is neither written nor read although operator== still compares it.
const auto kFields = std::tuple{JsonField{"campaignType", &CampaignModel::campaignType},
                                JsonField{"campaignTitleId", &CampaignModel::campaignTitleId},
                                JsonField{"opponentLeaderId", &CampaignModel::opponentLeaderId},
                                JsonField{"campaignMapId", &CampaignModel::campaignMapId},
                                JsonField{"costLimit", &CampaignModel::costLimit},
                                JsonField{"boardSize", &CampaignModel::boardSize, &BoardSizeProblem},
                                JsonField{"enemyDataList", &CampaignModel::enemyDataList}};

}  // namespace

std::string CampaignModel::ToJson() const { return JsonFields::Dump(ToJsonValue()); }

nlohmann::ordered_json CampaignModel::ToJsonValue() const { return WriteJsonFields(*this, kFields); }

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
    // Starting from the current values is what lets missing keys keep their fields, and reading
    // into a copy leaves the model untouched on failure.
    CampaignModel read = *this;
    std::vector<std::string> fieldProblems, entryProblems;
    JsonFields fields(value, "campaign", fieldProblems, &entryProblems);
    ReadJsonFields(fields, read, kFields);
    if (!fieldProblems.empty()) {
        if (error) *error = JsonFields::JoinProblems(fieldProblems);
        if (problems) {
            problems->insert(problems->end(), fieldProblems.begin(), fieldProblems.end());
            problems->insert(problems->end(), entryProblems.begin(), entryProblems.end());
        }
        return false;
    }
    // Only a successful read gets here. After a failure without a problems list, the entry
    // problems are dropped and *error names the top-level ones alone.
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
