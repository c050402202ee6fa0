#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "match/BattleRules.h"

// The in-game scene as configured in content/scenes/Ingame.json: the three boards, the sandbox
// cost limits and the multiplayer deployment time.
struct IngameSceneConfig {
    struct Board {
        std::string name;
        glm::vec3 position{0.0f};
        glm::vec2 gridWorldSize{20.0f, 20.0f};
        float nodeRadius = 1.0f;
        bool isReverse = false;
        bool showGridOnStart = true;
        int layer = 0;
    };
    float maxTime = BattleRules::kDeploymentSeconds;  // seconds of deployment in multiplayer
    int team1CostLimit = 300;
    int team2CostLimit = 300;
    std::vector<Board> boards;

    static IngameSceneConfig Default();
    // The configuration file; the defaults (logged) when it is missing or broken.
    static IngameSceneConfig Load();
    static std::optional<IngameSceneConfig> FromJson(const std::string& text, std::string* error);
    const Board* FindBoard(const std::string& name) const;
};
