#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The play logs that ship with the game (content "playlog_NN", plain JSON, numbered from 01 up to
// the first missing number), kept in the compressed text form in which the server hands them out
// as the opponent of a multiplayer battle when no stored log can be handed out. Immutable once
// loaded.
class BuiltInPlayLogs {
public:
    // Reads every built-in log; one that does not read as a play log is left out and named in
    // *problems.
    static BuiltInPlayLogs Load(std::vector<std::string>* problems = nullptr);

    bool Empty() const { return logs_.empty(); }
    size_t Count() const { return logs_.size(); }
    // The compressed text of log `index` (0-based; index < Count()).
    const std::string& Compressed(size_t index) const { return logs_[index]; }

private:
    std::vector<std::string> logs_;
};
