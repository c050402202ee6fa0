/*
 * Reads and writes one campaign battle as JSON through a single field table. Reading fills a copy
 * of the model, then checks the enemies' levels, and the copy replaces the model only when no
 * field had a problem. Problems have two weights: a field's refuses the whole campaign, a list
 * entry's costs only that entry.
 */
#include "data/CampaignModel.h"

#include <fmt/format.h>

#include "data/JsonFieldTable.h"
#include "platform/Log.h"
#include "units/CharacterStat.h"

namespace {

std::string BoardSizeProblem(const glm::vec2& size) {
    // The range test is negated so that NaN, for which both comparisons are false, is refused too.
    // Both bounds themselves pass.
    for (float side : {size.x, size.y})
        if (!(side >= 0.0f && side <= CampaignModel::kMaxBoardSide))
            return "\"boardSize\" sides must be from 0 to " + std::to_string(int(CampaignModel::kMaxBoardSide));
    return {};
}

const auto kFields = std::tuple{JsonField{"campaignType", &CampaignModel::campaignType},
                                JsonField{"campaignTitleId", &CampaignModel::campaignTitleId},
                                JsonField{"opponentLeaderId", &CampaignModel::opponentLeaderId},
                                JsonField{"campaignMapId", &CampaignModel::campaignMapId},
                                JsonField{"costLimit", &CampaignModel::costLimit},
                                JsonField{"boardSize", &CampaignModel::boardSize, &BoardSizeProblem},
                                JsonField{"enemyDataList", &CampaignModel::enemyDataList}};

// Leaves out the enemies whose level lies outside the units' level table, each described in
// `problems` by its place in the file's "enemyDataList". `enemies` holds the entries read from that
// list, in order (an entry that did not read is not among them).
void LeaveOutLevelsOutsideTable(const nlohmann::json& value, std::vector<DeployModel>& enemies, std::vector<std::string>& problems) {
    auto list = value.find("enemyDataList");
    if (list == value.end() || !list->is_array()) return;
    std::vector<DeployModel> kept;
    // Counts entries that read, while i counts places in the file. With three entries of which the
    // second does not read, i = 2 belongs to enemies[1], and a bad level there is reported as
    // enemyDataList[2].
    size_t next = 0;
    for (size_t i = 0; i < list->size() && next < enemies.size(); ++i) {
        std::vector<std::string> ignored;  // described when the list was read
        // Read again only to learn whether this entry has a counterpart in enemies; the result is
        // thrown away.
        if (!DeployModel::FromJsonValue((*list)[i], "", ignored)) continue;
        DeployModel& enemy = enemies[next++];
        if (enemy.level >= 1 && enemy.level <= CharacterStat::kMaxLevel)
            kept.push_back(std::move(enemy));
        else
            problems.push_back(fmt::format("enemyDataList[{}] ({}): level {} is outside 1..{}", i, enemy.characterId.substr(0, 64),
                                           enemy.level, CharacterStat::kMaxLevel));
    }
    enemies = std::move(kept);
}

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
    // Work on a copy, so that a refusal leaves the model as it was.
    CampaignModel read = *this;
    std::vector<std::string> fieldProblems, entryProblems;
    JsonFields fields(value, "campaign", fieldProblems, &entryProblems);
    ReadJsonFields(fields, read, kFields);
    // Skipped after a field problem, since the copy is then discarded anyway.
    if (fieldProblems.empty()) LeaveOutLevelsOutsideTable(value, read.enemyDataList, entryProblems);
    if (!fieldProblems.empty()) {
        if (error) *error = JsonFields::JoinProblems(fieldProblems);
        if (problems) {
            problems->insert(problems->end(), fieldProblems.begin(), fieldProblems.end());
            problems->insert(problems->end(), entryProblems.begin(), entryProblems.end());
        }
        return false;
    }
    // The campaign is accepted from here on; without a problems list, the entries left out are
    // logged instead.
    for (const std::string& p : entryProblems) {
        if (problems)
            problems->push_back(p);
        else
            Log::Error("CampaignModel.FromJson: " + p + " (entry left out)");
    }
    *this = std::move(read);
    return true;
}

// Starts from a default model. Entries left out still give a model; only unparsable text, a
// non-object or a field problem gives none.
std::optional<CampaignModel> CampaignModel::FromJson(const std::string& json, std::string* error, std::vector<std::string>* problems) {
    CampaignModel model;
    if (!model.ReadJson(json, error, problems)) return std::nullopt;
    return model;
}
