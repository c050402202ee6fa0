#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class UnitTemplate;

// One unit type of the catalogue with the player's ownership, level and upgrade price, which the
// backend client writes in place.
struct UnitModel {
    std::string characterId;
    int32_t level = 1;  // 0 when the player does not own the unit
    bool isPossessed = false;
    bool isNew = false;                                     // authored; no operation reads it
    bool isHidden = false;                                  // authored; no operation reads it
    int32_t priceToUpgrade = 0;                             // coins to buy (level 0) or to raise the level
    std::shared_ptr<const UnitTemplate> characterTemplate;  // filled on first use

    // The unit's template, loaded by characterId the first time it is asked for and kept; null
    // while there is no such template.
    const std::shared_ptr<const UnitTemplate>& CharacterTemplate();

    // A catalogue record: every field but the template, any key order; characterId is required.
    static std::optional<UnitModel> FromJsonValue(const nlohmann::json& value, const std::string& where,
                                                  std::vector<std::string>& problems);
    nlohmann::ordered_json ToJsonValue() const;
};
