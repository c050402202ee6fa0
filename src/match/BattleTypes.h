#pragma once
#include <cstdint>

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

const char* BattleResultTypeName(BattleResultType type);
