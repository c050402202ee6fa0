#pragma once
#include <optional>
#include <string>

#include "data/MultiplayLogModel.h"
#include "match/BattleRecord.h"

// A battle to be watched again: its record and, for a multiplayer battle, the opponent's log.
// On disk it is the record's JSON with one more member, "opponentPlayLog" (the play log's JSON
// object), when there is an opponent.
struct BattleReplay {
    BattleRecord record;
    std::optional<MultiplayLogModel> opponent;

    std::string ToJson() const;
    // Reads a saved replay (or a bare record, JSON or compressed); opponentPath, when not empty,
    // names the opponent's play log (JSON or compressed) and wins over one inside the file.
    static std::optional<BattleReplay> FromFiles(const std::string& path, const std::string& opponentPath, std::string* error);
};
