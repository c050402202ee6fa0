#include "data/UnitModel.h"

#include "data/JsonFields.h"
#include "units/UnitTemplate.h"

const std::shared_ptr<const UnitTemplate>& UnitModel::CharacterTemplate() {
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
    fields.Read("characterId", model.characterId);
    fields.Read("level", model.level);
    fields.Read("isPossessed", model.isPossessed);
    fields.Read("isNew", model.isNew);
    fields.Read("isHidden", model.isHidden);
    fields.Read("priceToUpgrade", model.priceToUpgrade);
    if (!fields.HasProblems() && model.characterId.empty()) fields.Problem("\"characterId\" is missing or empty");
    if (fields.HasProblems()) return std::nullopt;
    return model;
}

nlohmann::ordered_json UnitModel::ToJsonValue() const {
    nlohmann::ordered_json j;
    j["characterId"] = characterId;
    j["level"] = level;
    j["isPossessed"] = isPossessed;
    j["isNew"] = isNew;
    j["isHidden"] = isHidden;
    j["priceToUpgrade"] = priceToUpgrade;
    return j;
}
