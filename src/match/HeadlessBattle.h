#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/DeployModel.h"

// One army as deployed at the start of a battle.
struct BattleArmy {
    std::string source;                  // file name, for messages
    std::vector<DeployModel> units;      // tile x, y and level of each unit
    std::optional<glm::vec2> boardSize;  // a campaign file sizes the enemy board
};

struct HeadlessBattleResult {
    std::string result;  // "WIN", "LOSE", "DRAW" from team 1's side, or "UNFINISHED"
    int32_t team1TotalCost = 0;
    int32_t team1CurrentCost = 0;
    int32_t team2TotalCost = 0;
    int32_t team2CurrentCost = 0;
    float battleSeconds = 0;  // from the start of the battle to its end (or to the limit)
    uint64_t frames = 0;      // frames stepped from the start of the battle
};

// A whole battle without a window: the in-game scene and a map, team 1 on its touchable board,
// team 2 on the untouchable board, fought at the game's frame step until the result is decided
// or maxSeconds of battle time have passed. Same seed and armies give the same battle.
class HeadlessBattle {
public:
    static constexpr float kFrameStep = 1.0f / 60.0f;

    // A play log (its final deployment: entries never removed) or a campaign file (its enemy army).
    static std::optional<BattleArmy> ReadArmy(const std::string& path, std::string* error);
    static std::optional<HeadlessBattleResult> Run(const BattleArmy& team1, const BattleArmy& team2, uint64_t seed, int mapNumber,
                                                   float maxSeconds, std::string* error);
};
