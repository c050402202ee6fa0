#pragma once
#include <cstdint>
#include <string>

enum class BattleType : int32_t { CAMPAIGN = 0, SANDBOX = 1, MULTIPLAYER = 2 };
enum class GamePhaseType : int32_t { IN_DEPLOY = 0, IN_BATTLE = 1, FINISHED_BATTLE = 2 };
enum class BattleResultType : int32_t { WIN = 0, LOSE = 1, DRAW = 2 };

// Outcome of one battle, made anew at its end.
struct BattleResult {
    BattleType battleType = BattleType::CAMPAIGN;
    float battleDuration = 0;  // seconds; reported as 60, the real length is not measured
    bool didWin = false;
    bool didDraw = false;
    int32_t enemyElo = 1500;
};

// What the backend answers to a result report.
struct GameCompleteReportResultData {
    int32_t rewardCoin = 1;
    int32_t currentElo = 1500;
};

// What the backend hands out with a game start: the battle's seed and map and the server's rules
// and content versions (empty when the backend did not say).
struct BattleStartInfo {
    int64_t seed = -1;  // 0 <= seed < 2^31; -1: the game draws one itself
    int map = 0;        // 1..3; 0: the game draws one itself (a campaign stage keeps its own map)
    std::string simVersion;
    std::string contentHash;
};

// The player's campaign progress (kept by the backend client, advanced by a won campaign battle):
// per campaign the 0-based index of the last cleared battle, -1 when none is cleared.
struct CampaignProgress {
    int tutorialCampaignProgress = -1;
    int humanCampaignProgress = -1;
    int monsterCampaignProgress = -1;
};

const char* BattleResultTypeName(BattleResultType type);
