#pragma once
#include <string>
#include <vector>

namespace CLI {
class App;
}

struct BalanceOptions {
    std::vector<std::string> units;  // empty: every unit of the catalogue
    int cost = 140;                  // each side's army, about this much
    int seeds = 4;                   // battles per pair and side assignment, seeds 1..N
    int jobs = 0;                    // threads; 0: one per core
    std::string out = "balance";     // folder of matrix.json, matrix.csv, matrix.png
    bool campaigns = false;          // every campaign stage against reference armies instead
    int map = 1;                     // battlefield of the duels
    float maxSeconds = 240;          // battle seconds after which a duel is unfinished
};

// "balance": the equal-cost duel matrix of unit types (or, with --campaigns, the difficulty of
// every campaign stage). Exit 0, 1 on a runtime failure (an unwritable --out), 2 on bad input.
CLI::App* AddBalanceCommand(CLI::App& app, BalanceOptions& options);
int RunBalanceCommand(const BalanceOptions& options);
