#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Camp.h"
#include "data/UnitCatalogue.h"
#include "data/UnitModel.h"
#include "platform/Component.h"

class UnitTemplate;

// The application-wide unit catalogue: every unit type the player can own, per camp, in display
// order, with the player's ownership, level and upgrade price (written in place by the backend
// client). The lists are read from the "catalogue" resource when the manager wakes (or on first
// use); a broken or missing file leaves them empty, a broken record is left out (both logged).
// Lookups search the camp's list in order and use the first record with the identifier; a missing
// record gives a neutral result.
class UnitDataManager : public Component {
public:
    static UnitDataManager* Instance();

    void Awake() override;

    std::vector<UnitModel>& HumanUnitList();    // ALLIANCE
    std::vector<UnitModel>& MonsterUnitList();  // HORDE
    std::vector<UnitModel>& EpicUnitList();     // EPIC
    // The camp's list; null for a value that is no camp.
    std::vector<UnitModel>* UnitList(Camp camp);
    // The first record of the camp's list with that identifier; null when there is none.
    UnitModel* FindUnitModel(Camp selectedCamp, const std::string& unitId);

    // The record's template (loaded on first use); null when not found.
    std::shared_ptr<const UnitTemplate> GetUnitTemplate(Camp selectedCamp, const std::string& unitId);
    // The record's isPossessed; false when not found.
    bool CheckUnitPossesiion(Camp selectedCamp, const std::string& unitId);
    // The cost of the record's template; 0 when not found or without template.
    int32_t GetUnitCost(Camp selectedCamp, const std::string& unitId);
    // The record's level, 1 when that is 0; -1 when not found.
    int32_t GetUnitLv(Camp selectedCamp, const std::string& unitId);
    // The localised text of "Unit." + identifier; empty when not found.
    std::string GetUnitClassName(Camp selectedCamp, const std::string& unitId);

    // Replaces the lists by the catalogue resource; false (logged, lists empty) when it is missing or broken.
    bool LoadCatalogue();
    // Replaces the lists (tests and tools).
    void SetCatalogue(UnitCatalogue catalogue);

private:
    void EnsureLoaded();

    UnitCatalogue catalogue_;
    bool loaded_ = false;
};
