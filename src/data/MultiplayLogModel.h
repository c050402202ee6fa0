#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/DeployModel.h"

// The play log: one player's recorded deployment, replayed against other players.
struct MultiplayLogModel {
    std::string playerName;  // empty in the game's own logs; the backend's opponent name on receipt
    int32_t playerElo = 0;
    int32_t playerRank = 0;
    std::vector<DeployModel> deploymentList;  // placements in the order they happened

    // Compact JSON, keys in field order, no whitespace; times as the shortest number that reads
    // back to the same float ("2.5", "0.0").
    std::string ToJson() const;
    nlohmann::ordered_json ToJsonValue() const;

    // Fills this log from JSON text: keys in any order, unknown keys ignored, missing keys leave the
    // fields as they are. False, with the reason in *error and the log unchanged, when the text is not
    // a JSON object or a top-level member has the wrong type. Deployment entries with problems are
    // left out; each is described in *problems, or logged when problems is null.
    bool ReadJson(const std::string& json, std::string* error = nullptr, std::vector<std::string>* problems = nullptr);
    // A new log read from JSON text (defaults for missing keys); empty on the failures of ReadJson.
    static std::optional<MultiplayLogModel> FromJson(const std::string& json, std::string* error = nullptr,
                                                     std::vector<std::string>* problems = nullptr);

    bool operator==(const MultiplayLogModel&) const = default;
};
