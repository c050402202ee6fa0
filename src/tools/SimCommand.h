#pragma once
#include <cstdint>
#include <string>

// `brelvak-tool sim`: one headless battle between two armies read from play logs or campaign files.
struct SimOptions {
    std::string team1File;
    std::string team2File;
    uint64_t seed = 1;
    int map = 1;
    float maxSeconds = 600.0f;
};

// Prints the result JSON on stdout; returns the exit code (1 with a message on stderr on bad input).
int RunSimCommand(const SimOptions& options);
