#pragma once
#include <cstdint>
#include <string>

#include "match/BattleRules.h"

// `brelvak-tool sim`: one headless battle between two armies read from play logs (replayed with
// their timing) or campaign files, or a battle record fought again as the server fights it.
struct SimOptions {
    std::string team1File;
    std::string team2File;
    std::string recordFile;    // a battle record: fought again exactly as the server does
    std::string opponentFile;  // the record's opponent log (multiplayer)
    uint64_t seed = 1;
    int map = 1;
    float maxSeconds = float(BattleRules::kTimeLimitSeconds);
};

// Prints the result JSON on stdout; returns the exit code (1 with a message on stderr on bad input).
int RunSimCommand(const SimOptions& options);
