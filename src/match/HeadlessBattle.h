#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DeployModel.h"
#include "match/BattleRules.h"
#include "match/BattleTypes.h"

class World;

// One army as it is deployed for a battle.
struct BattleArmy {
    std::string source;                  // file name, for messages
    std::vector<DeployModel> units;      // tile x, y and level of each unit, in the order placed
    std::optional<glm::vec2> boardSize;  // a campaign file sizes the enemy board
    // false: every unit is placed at once (a campaign's enemies, a record's standing deployment).
    // true: a play log replayed with its timing during the deployment, as the game replays an
    // opponent: entries placed at addTime (never when addTime is 0), removed at deleteTime.
    bool timed = false;
    // Timed only. false: an entry naming an unknown unit or a tile off the board is refused before
    // the battle (files given to the tool); true: it is left out when its time comes, as the game
    // leaves out a broken entry of an opponent's log.
    bool leaveOutBroken = false;
};

// What a headless battle fights: the two armies, the seed, the map and how it ends.
struct BattlePlan {
    BattleType battleType = BattleType::SANDBOX;
    BattleArmy team1;
    BattleArmy team2;
    uint64_t seed = 1;
    int map = 1;
    int bonusCost = 0;
    int64_t surrenderFrame = -1;  // battle frames after which team 1 gives up; -1: never
    // false: team 2 stands on the untouchable board (sized by its campaign file), as opponents do;
    // true: on team 2's touchable board, as the second army a player deploys in a sandbox battle.
    bool team2OnTouchableBoard = false;
    float maxSeconds = float(BattleRules::kTimeLimitSeconds);  // battle seconds after which an undecided battle is UNFINISHED
};

struct HeadlessBattleResult {
    std::string result;  // "WIN", "LOSE", "DRAW" from team 1's side, or "UNFINISHED"
    int32_t team1TotalCost = 0;
    int32_t team1CurrentCost = 0;
    int32_t team2TotalCost = 0;
    int32_t team2CurrentCost = 0;
    float battleSeconds = 0;  // from the start of the battle to its end (or to the limit)
    uint64_t frames = 0;      // frames stepped from the start of the battle until the result was decided
    // Hex SHA-256 of every unit's team, identifier, hit points and position (x, z) in roster order
    // when the result was decided: two runs that agree on it fought the same battle.
    std::string positionsHash;
};

// A battle being fought in a world of its own, without a window: the battle part of the in-game
// scene and a map. Step it (with a fixed step of 1/60 s) until Done().
class BattleSession {
public:
    ~BattleSession();
    // Builds the world, deploys both armies (a timed army as it stands at the end of its replay)
    // and starts the battle: stepping the world (or Step) fights it. Empty with the reason when an army cannot
    // be placed or the map cannot be loaded.
    static std::unique_ptr<BattleSession> Start(const BattlePlan& plan, std::string* error);

    World& world();
    void Step();        // one frame of the world's fixed step
    bool Done() const;  // the result is decided, or maxSeconds of battle passed without one
    HeadlessBattleResult Result() const;

private:
    BattleSession();
    struct State;
    std::unique_ptr<State> s_;
};

// Whole battles from the command line and the tests. Same plan gives the same battle, bit for bit.
class HeadlessBattle {
public:
    // A play log (JSON with "deploymentList": replayed with its timing) or else a campaign file (its
    // "enemyDataList", none for a file without one, placed at once; its boardSize sizes the board).
    static std::optional<BattleArmy> ReadArmy(const std::string& path, std::string* error);
    static std::optional<HeadlessBattleResult> Run(const BattlePlan& plan, std::string* error);
    // The older form: both armies placed at once.
    static std::optional<HeadlessBattleResult> Run(const BattleArmy& team1, const BattleArmy& team2, uint64_t seed, int mapNumber,
                                                   float maxSeconds, std::string* error);
};
