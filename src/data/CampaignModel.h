#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/CampaignType.h"
#include "data/DeployModel.h"

// One campaign battle: the player's camp and cost limit, the map and the enemy board with its army.
struct CampaignModel {
    CampaignType campaignType = CampaignType::TUTORIAL;
    std::string campaignTitleId;             // carried, not read
    std::string opponentLeaderId;            // the opponent's name on the battle result
    std::string campaignMapId;               // map number in decimal digits; empty means map 1
    int32_t costLimit = 0;                   // the player's cost limit
    glm::vec2 boardSize{0.0f, 0.0f};         // world size of the enemy board, 0 to kMaxBoardSide a side
    std::vector<DeployModel> enemyDataList;  // in placement order; levels 1..CharacterStat::kMaxLevel

    // The largest side of an enemy board, in world units (the maps' grounds are smaller).
    static constexpr float kMaxBoardSide = 100.0f;

    // Compact JSON with the keys in field order; "boardSize" is {"x","y"}.
    std::string ToJson() const;
    nlohmann::ordered_json ToJsonValue() const;

    // Fills this model from JSON text: keys in any order, unknown keys ignored, missing keys leave
    // the fields as they are. False, with the reason in *error and the model unchanged, when the text
    // is not a JSON object or a top-level member has the wrong type; *problems then receives every
    // problem found (top-level members and entries). Otherwise enemy entries with problems (a
    // member of the wrong type, a level outside the units' level table) are left out; each is
    // described in *problems, or logged when problems is null.
    bool ReadJson(const std::string& json, std::string* error = nullptr, std::vector<std::string>* problems = nullptr);
    bool ReadJsonValue(const nlohmann::json& value, std::string* error = nullptr, std::vector<std::string>* problems = nullptr);
    // A new model read from JSON text (defaults for missing keys); empty on the failures of ReadJson.
    static std::optional<CampaignModel> FromJson(const std::string& json, std::string* error = nullptr,
                                                 std::vector<std::string>* problems = nullptr);

    bool operator==(const CampaignModel&) const = default;
};
