#pragma once
#include <optional>
#include <string>
#include <vector>

#include "data/Camp.h"
#include "data/UnitModel.h"

// The three camp lists of the catalogue file, in display order.
struct UnitCatalogue {
    static constexpr const char* kResourceName = "catalogue";

    std::vector<UnitModel> humanUnitList;    // ALLIANCE
    std::vector<UnitModel> monsterUnitList;  // HORDE
    std::vector<UnitModel> epicUnitList;     // EPIC

    // The list of a camp; null for a value that is no camp.
    std::vector<UnitModel>* List(Camp camp);
    const std::vector<UnitModel>* List(Camp camp) const;
    // The first record of the camp's list with exactly that identifier; null when there is none.
    UnitModel* Find(Camp camp, const std::string& unitId);
    // The first camp (ALLIANCE, HORDE, EPIC) whose list holds the identifier.
    std::optional<Camp> CampOf(const std::string& unitId) const;

    // Reads the catalogue text: a JSON object with "humanUnitList", "monsterUnitList" and
    // "epicUnitList" (each optional). Empty with the reason in *error when the text is not a JSON
    // object or a list is not an array; records with problems are left out and described in problems.
    static std::optional<UnitCatalogue> FromJson(const std::string& text, std::string* error, std::vector<std::string>& problems);
    // The catalogue resource; empty with the reason (naming the file) in *error when missing or broken.
    static std::optional<UnitCatalogue> Load(std::string* error, std::vector<std::string>& problems);
};
