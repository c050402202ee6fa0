/*
 * Asks the backend for the player's standing and writes the answers into the shared PlayerProfile.
 * Each method returns after sending its request; the profile changes later, in the answer's
 * callback, and the caller's onSuccess runs after those writes, so it can read the new values. The
 * callbacks hold a plain pointer to this object, which must therefore outlive the requests.
 */
#include "backend/PlayerRating.h"

#include "backend/BackendAnswer.h"
#include "backend/PlayerProfile.h"

// The client is obtained through a function at each request instead of being kept, so a client
// replaced between calls is picked up.
PlayerRating::PlayerRating(BackendCall::ClientSource backend, PlayerProfile& player) : backend_(std::move(backend)), player_(player) {}

void PlayerRating::GetRank(Action onSuccess, Action onFailure) {
    backend_()->CallServerFunction(
        "rankOfPlayer", std::nullopt, true,
        [this, onSuccess](const BackendFunctionResult& answer) {
            BackendCall::LogServerLines("ServerNetworkManager.GetRank", answer.logs);
            const nlohmann::json& r = answer.functionResult;
            // A field missing from the answer leaves the profile's value as it was; the same holds
            // for the rating, the reset time and the version.
            if (r.contains("rank")) player_.tier = BackendAnswer::Int(r, "rank", player_.tier);
            if (r.contains("elo")) player_.elo = BackendAnswer::Int(r, "elo", player_.elo);
            if (auto reset = BackendAnswer::Text(r, "reset")) {
                // A text that does not parse is logged and the previous reset time stays; the call
                // still counts as a success.
                if (auto when = PlayerProfile::ParseDateTime(*reset))
                    player_.eloRefreshTime = *when;
                else
                    Log::Error("ServerNetworkManager.GetRank: the reset time does not parse: " + *reset);
            }
            if (r.contains("version")) player_.eloVersion = BackendAnswer::Int(r, "version", player_.eloVersion);
            BackendCall::Invoke(onSuccess);
        },
        BackendCall::LoggedFailure(onFailure));
}

void PlayerRating::GetLastWeekReward(std::function<void(bool, int, int, int)> onSuccess, Action onFailure) {
    backend_()->CallServerFunction(
        "receiveWeeklyReward", std::nullopt, true,
        [this, onSuccess](const BackendFunctionResult& answer) {
            BackendCall::LogServerLines("ServerNetworkManager.GetLastWeekReward", answer.logs);
            const nlohmann::json& r = answer.functionResult;
            bool didReceive = BackendAnswer::Bool(r, "did_receive");
            int receiveCoin = BackendAnswer::Int(r, "received_coin");
            int lastElo = BackendAnswer::Int(r, "previous_elo");
            int lastRank = BackendAnswer::Int(r, "previous_rank", 14);
            // The presence of the key is the sign, not its value, because lastElo is a plain
            // number that cannot tell a missing result from a real one.
            player_.lastSeasonTookPart = r.contains("previous_elo");
            // Added to the local balance, so the reward shows without reading the inventory again.
            player_.coin += receiveCoin;
            BackendCall::Invoke(onSuccess, didReceive, receiveCoin, lastElo, lastRank);
        },
        BackendCall::LoggedFailure(onFailure));
}

void PlayerRating::GetLeaderBoardData(Action onSuccess, Action onFailure) {
    // Shared by both reads below. The second starts only after the first has succeeded, so a
    // failure there leaves the new board in place but the old userRank.
    auto onError = BackendCall::LoggedFailure(onFailure);
    Log::Info("Try to get LeaderBoard Data");
    backend_()->ReadLeaderboard(
        "mmr_elo", 0, 10,
        [this, onSuccess, onError](const std::vector<BackendLeaderboardRow>& rows) {
            Log::Info("GetLeaderboard data Success");
            auto& board = player_.leaderBoardData;
            board.clear();
            for (const BackendLeaderboardRow& row : rows) {
                // Nameless rows skip the duplicate check, since they all share one name: rows A,
                // none, A, none are listed as A, Player#0000, Player#0000.
                if (!row.displayName || row.displayName->empty()) {
                    board.emplace_back(PlayerProfile::kNamelessPlayer, row.statValue);
                    continue;
                }
                bool repeated = false;
                for (const auto& [name, value] : board) repeated = repeated || name == *row.displayName;
                if (repeated) continue;
                board.emplace_back(*row.displayName, row.statValue);
            }
            Log::Info("Try to get LeaderBoard Data");
            backend_()->ReadLeaderboardAroundPlayer(
                "mmr_elo", 1,
                [this, onSuccess](const std::vector<BackendLeaderboardRow>& own) {
                    Log::Info("GetLeaderboard data Success");
                    // An answer without rows leaves userRank unchanged and still ends in
                    // onSuccess.
                    for (const BackendLeaderboardRow& row : own) {
                        Log::Info("My Rank Info : " + std::to_string(row.position));
                        player_.userRank = row.position;
                    }
                    BackendCall::Invoke(onSuccess);
                },
                onError);
        },
        onError);
}
