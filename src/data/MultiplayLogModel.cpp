/*
 * Converts a play log to and from JSON through one table of keys and members. Reading works on a
 * copy and has two levels of failure: a bad top-level member rejects the whole log, while a bad
 * deployment entry costs only that entry.
 */
#include "data/MultiplayLogModel.h"

#include "data/JsonFieldTable.h"
#include "platform/Log.h"

namespace {

// Writing and reading share this table, so a key changed here changes in both directions.
const auto kFields = std::tuple{
    JsonField{"playerName", &MultiplayLogModel::playerName}, JsonField{"playerElo", &MultiplayLogModel::playerElo},
    JsonField{"playerRank", &MultiplayLogModel::playerRank}, JsonField{"deploymentList", &MultiplayLogModel::deploymentList}};

}  // namespace

std::string MultiplayLogModel::ToJson() const { return JsonFields::Dump(ToJsonValue()); }

nlohmann::ordered_json MultiplayLogModel::ToJsonValue() const { return WriteJsonFields(*this, kFields); }

bool MultiplayLogModel::ReadJson(const std::string& json, std::string* error, std::vector<std::string>* problems) {
    nlohmann::json value;
    if (!JsonFields::Parse(json, value, error)) return false;
    if (!value.is_object()) {
        if (error) *error = "a play log must be a JSON object";
        return false;
    }
    // Starting from the current values lets missing keys keep them, and *this stays untouched
    // until every check has passed.
    MultiplayLogModel read = *this;
    std::vector<std::string> fieldProblems, entryProblems;
    JsonFields fields(value, "play log", fieldProblems, &entryProblems);
    ReadJsonFields(fields, read, kFields);
    if (!fieldProblems.empty()) {
        if (error) *error = JsonFields::JoinProblems(fieldProblems);
        return false;
    }
    // Reached only when the log is accepted; a rejected log reports its field problems alone.
    for (const std::string& p : entryProblems) {
        if (problems)
            problems->push_back(p);
        else
            Log::Error("MultiplayLogModel.FromJson: " + p + " (entry left out)");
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
