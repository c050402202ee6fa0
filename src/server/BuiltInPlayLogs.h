#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The play logs that ship with the game (content "playlog_NN", plain JSON, numbered from 01 up to
// the first missing number), kept in the compressed text form in which the server hands them out
// as the opponent of a multiplayer battle when no stored log can be handed out. Each carries its
// authored strength as its "playerElo": a battle against it is rated against that rating. Immutable
// once loaded.
class BuiltInPlayLogs {
public:
    struct Entry {
        std::string compressed;  // the log without its player fields, in compressed text form
        int elo = 0;             // the authored rating
        int placedCost = 0;      // the cost of the units it leaves standing, as costOf weighs them
    };
    // What one unit at a level counts for (0 for a unit without a cost).
    using CostOf = std::function<double(const std::string& characterId, int level)>;

    // Reads every built-in log; one that does not read as a play log, places no unit or carries no
    // rating is left out and named in *problems.
    static BuiltInPlayLogs Load(const CostOf& costOf, std::vector<std::string>* problems = nullptr);

    bool Empty() const { return logs_.empty(); }
    size_t Count() const { return logs_.size(); }
    // Log `index` (0-based; index < Count()).
    const Entry& At(size_t index) const { return logs_[index]; }

private:
    std::vector<Entry> logs_;
};
