#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "match/BattleRules.h"

class TitleConfig;

// The facts of the game's content that a reported battle is checked against, read once from the
// content folder (Resources): the size of the player's board, the multiplayer deployment time,
// each campaign stage's cost limit and map, and each unit's cost. Immutable once loaded, so any
// number of threads may read it.
class BattleContentRules {
public:
    struct Stage {
        int costLimit = 0;
        int map = 1;          // the stage's own map (1 when the file names none)
        std::string problem;  // why the stage cannot be fought ("<file>: <what>"); empty when it can
    };

    // Empty with every problem in *error when the content lacks something every battle needs (the
    // scene file, the team 1 board, a sound map 1..kMaps). A broken campaign stage does not stop
    // the loading: it is kept in its place with its problem (BrokenStages).
    static std::optional<BattleContentRules> Load(const TitleConfig& title, std::string* error);

    static constexpr int kMaps = 3;  // battle maps run 1..kMaps

    int boardColumns = 0;  // tile x runs 0..boardColumns-1
    int boardRows = 0;     // tile y runs 0..boardRows-1
    // Seconds of the multiplayer deployment (the scene's maxTime).
    double deploymentSeconds = BattleRules::kDeploymentSeconds;

    // The stage of campaign `campaignType` (0 tutorial, 1 ALLIANCE, 2 HORDE) at 0-based `index`.
    const Stage* FindStage(int campaignType, int index) const;
    // The problem of every stage that cannot be fought, in campaign and stage order.
    std::vector<std::string> BrokenStages() const;
    // The title's units whose template file is there but does not load, with the reason: no battle
    // can place them.
    const std::map<std::string, std::string>& UnloadableUnits() const { return unloadable_; }
    // The cost of a unit of the title; empty for one without a unit template.
    std::optional<int> CostOf(const std::string& characterId) const;
    // How many units of this kind the player's board holds at once (a LARGE unit takes a 3x3 block).
    int BoardCapacity(const std::string& characterId) const;
    // What a unit at `level` is worth beside units of level 1: its cost scaled by how much its
    // hit points and attack grew with the level (a unit without a cost is worth 0).
    double LevelledCost(const std::string& characterId, int level) const;

private:
    std::vector<std::vector<Stage>> stages_;  // by campaign type, then stage index
    std::map<std::string, int> costs_;
    std::map<std::string, std::string> unloadable_;
    std::set<std::string> large_;
    std::map<std::string, std::vector<double>> levelledCosts_;  // by unit, [level - 1]
};
