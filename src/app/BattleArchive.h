#pragma once
#include <optional>
#include <string>
#include <vector>

#include "match/BattleReplay.h"

// The last battles' records in the player's data folder ("battles/battle-<UTC time>-<n>.json"),
// newest last; at most kKept are kept, the oldest going first.
class BattleArchive {
public:
    static constexpr size_t kKept = 20;

    // Writes the battle and drops the oldest beyond kKept; the file's path, or empty (logged) when
    // it cannot be written.
    static std::optional<std::string> Save(const BattleReplay& replay);
    static std::vector<std::string> List();
    static std::string Folder();
    // Off until the game turns it on, so that tools and tests leave the data folder alone.
    static void SetEnabled(bool on);
    static bool Enabled();
};
