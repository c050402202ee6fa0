#pragma once
#include <optional>
#include <string>

#include "match/BattleRecord.h"
#include "match/HeadlessBattle.h"

struct MultiplayLogModel;

// Fights a reported battle again from its record, exactly as the game fought it. Team 2 is the
// campaign stage's enemy army read from the content (campaign), the opponent's play log replayed
// with its timing (multiplayer) or the record's own second army (sandbox). A surrender ends the
// battle as the game ends it; a battle still undecided at the game's battle time limit is a draw.
class BattleResimulator {
public:
    // The battle a record describes; empty with the reason when the record cannot describe one
    // (unknown campaign stage, multiplayer without an opponent log, map out of range).
    static std::optional<BattlePlan> PlanOf(const BattleRecord& record, const MultiplayLogModel* opponent, std::string* error);
    // Empty with the reason when the record is invalid: PlanOf fails or a unit cannot be placed
    // (unknown unit, tile off the board or taken).
    static std::optional<HeadlessBattleResult> Run(const BattleRecord& record, const MultiplayLogModel* opponent, std::string* error);
};
