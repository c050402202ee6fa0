/*
 * Keeps the unit catalogue in memory and answers lookups by camp and identifier. List getters and
 * lookups first make sure the catalogue is loaded; the template, cost, ownership, level and name
 * queries then all go through FindUnitModel, so they agree on which record an identifier means.
 * LoadCatalogue and SetCatalogue replace the whole catalogue, so a list or record pointer obtained
 * earlier must not be used after either call.
 */
#include "data/UnitDataManager.h"

#include "platform/LocalizationService.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "units/UnitTemplate.h"

UnitDataManager* UnitDataManager::Instance() { return World::Current().Instance<UnitDataManager>(); }

void UnitDataManager::Awake() { EnsureLoaded(); }

void UnitDataManager::EnsureLoaded() {
    if (!loaded_) LoadCatalogue();
}

bool UnitDataManager::LoadCatalogue() {
    // Set before the attempt, so a failed load also counts as loaded: later lookups work on the
    // empty lists and do not read and log the broken resource again.
    loaded_ = true;
    std::string error;
    std::vector<std::string> problems;
    auto catalogue = UnitCatalogue::Load(&error, problems);
    for (const std::string& p : problems) Log::Error("UnitDataManager.LoadCatalogue: " + p + " (record left out)");
    if (!catalogue) {
        Log::Error("UnitDataManager.LoadCatalogue: " + error);
        catalogue_ = UnitCatalogue();
        return false;
    }
    catalogue_ = std::move(*catalogue);
    return true;
}

void UnitDataManager::SetCatalogue(UnitCatalogue catalogue) {
    // Without this the next lookup would call LoadCatalogue and overwrite the lists given here.
    loaded_ = true;
    catalogue_ = std::move(catalogue);
}

std::vector<UnitModel>& UnitDataManager::HumanUnitList() { return *UnitList(Camp::ALLIANCE); }
std::vector<UnitModel>& UnitDataManager::MonsterUnitList() { return *UnitList(Camp::HORDE); }
std::vector<UnitModel>& UnitDataManager::EpicUnitList() { return *UnitList(Camp::EPIC); }

std::vector<UnitModel>* UnitDataManager::UnitList(Camp camp) {
    EnsureLoaded();
    return catalogue_.List(camp);
}

UnitModel* UnitDataManager::FindUnitModel(Camp selectedCamp, const std::string& unitId) {
    EnsureLoaded();
    return catalogue_.Find(selectedCamp, unitId);
}

std::shared_ptr<const UnitTemplate> UnitDataManager::GetUnitTemplate(Camp selectedCamp, const std::string& unitId) {
    UnitModel* model = FindUnitModel(selectedCamp, unitId);
    return model ? model->CharacterTemplate() : nullptr;
}

bool UnitDataManager::CheckUnitPossesiion(Camp selectedCamp, const std::string& unitId) {
    UnitModel* model = FindUnitModel(selectedCamp, unitId);
    return model && model->isPossessed;
}

int32_t UnitDataManager::GetUnitCost(Camp selectedCamp, const std::string& unitId) {
    auto unitTemplate = GetUnitTemplate(selectedCamp, unitId);
    return unitTemplate ? unitTemplate->Cost() : 0;
}

int32_t UnitDataManager::GetUnitLv(Camp selectedCamp, const std::string& unitId) {
    UnitModel* model = FindUnitModel(selectedCamp, unitId);
    if (!model) return -1;
    // A stored 0 gives 1 and a stored 4 gives 4, so -1 stays the mark of an unknown identifier.
    return model->level == 0 ? 1 : model->level;
}

std::string UnitDataManager::GetUnitClassName(Camp selectedCamp, const std::string& unitId) {
    UnitModel* model = FindUnitModel(selectedCamp, unitId);
    if (!model) return "";
    return LocalizationService::Instance()->Get("Unit." + model->characterId);
}
