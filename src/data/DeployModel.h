#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// One unit placed on a board, in a campaign file's enemy army or in a play log.
struct DeployModel {
    std::string characterId;
    int32_t level = 1;
    int32_t x = 0;         // tile position on the board: first grid index
    int32_t y = 0;         // second grid index
    float addTime = 0;     // play log only: seconds into the deployment phase when placed
    float deleteTime = 0;  // play log only: seconds into the deployment phase when removed; 0 = never removed

    bool operator==(const DeployModel&) const = default;

    // {"characterId","level","x","y","addTime","deleteTime"} in that order.
    nlohmann::ordered_json ToJsonValue() const;
    // Fills an entry from a JSON object; missing keys keep their defaults. Empty when the value is
    // not an object or a member has the wrong type, with the reasons (prefixed by where) in problems.
    static std::optional<DeployModel> FromJsonValue(const nlohmann::json& value, const std::string& where,
                                                    std::vector<std::string>& problems);
    // Reads an array of entries; entries with problems are left out and described in problems.
    static std::vector<DeployModel> ListFromJsonValue(const nlohmann::json& array, const std::string& where,
                                                      std::vector<std::string>& problems);
    static nlohmann::ordered_json ListToJsonValue(const std::vector<DeployModel>& list);
};
