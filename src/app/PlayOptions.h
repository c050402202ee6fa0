#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct ParsedPlayOptions;

// The command line of the game: brelvak [--backend URL] [--data-dir DIR] [--seed N] [--replay FILE [--opponent FILE]].
struct PlayOptions {
    std::string backendUrl;        // "http://HOST:PORT" of a backend server; "" runs the embedded backend
    std::string dataDir;           // the player's data folder; "" keeps the default
    std::optional<uint64_t> seed;  // the random seed; none picks one from the clock
    std::string replayFile;        // a recorded battle to watch first; "" for none
    std::string opponentFile;      // with replayFile: the opponent's play log

    static ParsedPlayOptions Parse(int argc, const char* const* argv);
};

struct ParsedPlayOptions {
    std::optional<PlayOptions> options;  // empty: stop with exitCode, printing message
    int exitCode = 0;                    // 0 after --help, 2 for a usage error
    std::string message;                 // the help text or one line naming the problem
};
