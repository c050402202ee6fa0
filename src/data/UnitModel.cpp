/*
 * Converts catalogue records between JSON and UnitModel through one shared field table, so reading
 * and writing use the same keys, and finds a unit's template on demand.
 */
#include "data/UnitModel.h"

#include "data/JsonFieldTable.h"
#include "units/UnitTemplate.h"

namespace {

// Every member but the template, which is loaded by characterId.
const auto kFields = std::tuple{JsonField{"characterId", &UnitModel::characterId}, JsonField{"level", &UnitModel::level},
                                JsonField{"isPossessed", &UnitModel::isPossessed}, JsonField{"isNew", &UnitModel::isNew},
                                JsonField{"isHidden", &UnitModel::isHidden},       JsonField{"priceToUpgrade", &UnitModel::priceToUpgrade}};

}  // namespace

const std::shared_ptr<const UnitTemplate>& UnitModel::CharacterTemplate() {
    // A failed search leaves the pointer null, so the next call searches again. Once found, the
    // template is kept even if characterId is changed afterwards.
    if (!characterTemplate) characterTemplate = UnitTemplate::Find(characterId);
    return characterTemplate;
}

std::optional<UnitModel> UnitModel::FromJsonValue(const nlohmann::json& value, const std::string& where,
                                                  std::vector<std::string>& problems) {
    if (!value.is_object()) {
        problems.push_back(where + ": must be an object");
        return std::nullopt;
    }
    UnitModel model;
    JsonFields fields(value, where, problems);
    ReadJsonFields(fields, model, kFields);
    // Checked only when the fields were read without a problem, so a characterId of the wrong type
    // is not reported a second time as missing.
    if (!fields.HasProblems() && model.characterId.empty()) fields.Problem("\"characterId\" is missing or empty");
    if (fields.HasProblems()) return std::nullopt;
    return model;
}

nlohmann::ordered_json UnitModel::ToJsonValue() const { return WriteJsonFields(*this, kFields); }
