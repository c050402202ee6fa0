/*
 * Converts one key and value record to and from JSON, giving up the record when any of its fields
 * is refused.
 */
#include "data/StartTier.h"

#include "data/JsonFieldTable.h"

namespace {

const auto kFields = std::tuple{JsonField{"key", &StartTier::key}, JsonField{"value", &StartTier::value}};

}  // namespace

nlohmann::ordered_json StartTier::ToJsonValue() const { return WriteJsonFields(*this, kFields); }

std::optional<StartTier> StartTier::FromJsonValue(const nlohmann::json& json, const std::string& where,
                                                  std::vector<std::string>& problems) {
    // JsonFields treats a non-object as having no members, so without this check a bare 5 would
    // become a default record.
    if (!json.is_object()) {
        problems.push_back(where + ": must be an object");
        return std::nullopt;
    }
    StartTier record;
    JsonFields fields(json, where, problems);
    ReadJsonFields(fields, record, kFields);
    if (fields.HasProblems()) return std::nullopt;
    return record;
}
