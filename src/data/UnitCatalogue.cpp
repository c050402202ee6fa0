/*
 * Holds the unit records in one list per camp, and loads and searches them. Load fetches the
 * resource text and passes it to FromJson, which fills the lists record by record; Load then puts
 * the file name in front of every message. Lookups are linear scans over the lists and return the
 * first match.
 */
#include "data/UnitCatalogue.h"

#include "data/JsonFields.h"
#include "platform/Resources.h"

std::vector<UnitModel>* UnitCatalogue::List(Camp camp) {
    // The const overload holds the only switch. Casting const away is allowed because this object
    // was not const to begin with.
    return const_cast<std::vector<UnitModel>*>(static_cast<const UnitCatalogue*>(this)->List(camp));
}

const std::vector<UnitModel>* UnitCatalogue::List(Camp camp) const {
    switch (camp) {
        case Camp::ALLIANCE: return &humanUnitList;
        case Camp::HORDE: return &monsterUnitList;
        case Camp::EPIC: return &epicUnitList;
    }
    // Reached when the enum holds a number outside the three camps.
    return nullptr;
}

// The result points into the list, so adding or removing records can leave it dangling.
UnitModel* UnitCatalogue::Find(Camp camp, const std::string& unitId) {
    std::vector<UnitModel>* list = List(camp);
    if (!list) return nullptr;
    for (UnitModel& model : *list)
        if (model.characterId == unitId) return &model;
    return nullptr;
}

std::optional<Camp> UnitCatalogue::CampOf(const std::string& unitId) const {
    // List is dereferenced without a null check because each of these three camps has a list.
    for (Camp camp : {Camp::ALLIANCE, Camp::HORDE, Camp::EPIC})
        for (const UnitModel& model : *List(camp))
            if (model.characterId == unitId) return camp;
    return std::nullopt;
}

std::optional<UnitCatalogue> UnitCatalogue::FromJson(const std::string& text, std::string* error, std::vector<std::string>& problems) {
    nlohmann::json value;
    if (!JsonFields::Parse(text, value, error)) return std::nullopt;
    if (!value.is_object()) {
        if (error) *error = "the catalogue must be a JSON object";
        return std::nullopt;
    }
    UnitCatalogue catalogue;
    const std::pair<const char*, std::vector<UnitModel>*> lists[] = {{"humanUnitList", &catalogue.humanUnitList},
                                                                     {"monsterUnitList", &catalogue.monsterUnitList},
                                                                     {"epicUnitList", &catalogue.epicUnitList}};
    for (const auto& [key, list] : lists) {
        auto it = value.find(key);
        if (it == value.end() || it->is_null()) continue;
        if (!it->is_array()) {
            if (error) *error = std::string("\"") + key + "\" must be an array";
            // One list of the wrong type gives up the whole catalogue, though messages from lists
            // read earlier stay in problems.
            return std::nullopt;
        }
        // The index in a message is the position in the source array, so it stays right after
        // earlier records were left out.
        for (size_t i = 0; i < it->size(); ++i)
            if (auto model = UnitModel::FromJsonValue((*it)[i], std::string(key) + "[" + std::to_string(i) + "]", problems))
                list->push_back(std::move(*model));
    }
    return catalogue;
}

std::optional<UnitCatalogue> UnitCatalogue::Load(std::string* error, std::vector<std::string>& problems) {
    const std::string fileName = std::string(kResourceName) + ".json";
    auto text = Resources::LoadText(kResourceName);
    if (!text) {
        if (error) *error = fileName + ": cannot be read";
        return std::nullopt;
    }
    std::string reason;
    std::vector<std::string> found;
    auto catalogue = FromJson(*text, &reason, found);
    if (!catalogue && error) *error = fileName + ": " + reason;
    // Runs after a failure too, so record problems found before it still reach the caller.
    for (const std::string& p : found) problems.push_back(fileName + ": " + p);
    return catalogue;
}
