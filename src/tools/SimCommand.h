#pragma once
#include <cstdint>
#include <optional>
#include <string>

// `brelvak-tool sim`: one headless battle between two armies read from play logs (replayed with
// their timing) or campaign files, or a battle record fought again as the server fights it.
struct SimOptions {
    std::string team1File;
    std::string team2File;
    std::string recordFile;    // a battle record: fought again exactly as the server does
    std::string opponentFile;  // the record's opponent log (multiplayer)
    // Each given or not, for a battle between two armies only: a record fixes its own seed, map and
    // time limit, and the tool refuses to fight it with any other.
    std::optional<uint64_t> seed;     // 1 when not given
    std::optional<int> map;           // 1 when not given
    std::optional<float> maxSeconds;  // battle seconds; BattleRules::kTimeLimitSeconds when not given
};

// Prints the result JSON on stdout; returns the exit code (1 with a message on stderr on bad input,
// 2 on options that do not go together).
int RunSimCommand(const SimOptions& options);
