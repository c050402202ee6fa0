#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// A battle's result report ("gameComplete") that the backend has not acknowledged yet, kept in the
// player's data folder ("pending_game_complete.json") so that neither a backend that is down nor
// a game closed meanwhile loses the battle: it is sent again until the backend answers, and on the
// next sign-in of the same player. One report is kept at a time (a player fights one battle at a time).
class PendingResultReport {
public:
    struct Report {
        std::string playerId;
        nlohmann::ordered_json arguments;  // the function's arguments, as first sent
    };

    static void Keep(const std::string& playerId, const nlohmann::ordered_json& arguments);
    static std::optional<Report> Load();
    static void Clear();
    static std::string Path();
    // Whether an answer of this status means the report can never succeed (malformed, refused,
    // conflicting): it is dropped instead of kept for another attempt.
    static bool IsFinal(int status) { return status == 400 || status == 403 || status == 404 || status == 409 || status == 413; }
};
