#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// One entry of the title configuration "start_tier": a unit identifier and the tier it starts at.
struct StartTier {
    static constexpr const char* kTitleDataKey = "start_tier";

    std::string key;    // unit identifier
    int32_t value = 0;  // starting tier

    bool operator==(const StartTier&) const = default;

    nlohmann::ordered_json ToJsonValue() const;  // {"key","value"}
    static std::optional<StartTier> FromJsonValue(const nlohmann::json& json, const std::string& where, std::vector<std::string>& problems);
};
