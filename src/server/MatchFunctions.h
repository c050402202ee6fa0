#pragma once
#include <nlohmann/json.hpp>

#include "data/MultiplayLogModel.h"
#include "server/ServerFunctions.h"
#include "server/Storage.h"

struct BattleRecord;

// The server functions of a match.
// - "gameStart" opens a match with the battle's seed and map and, for a multiplayer battle, hands
//   out an opponent: the stored play log of the player closest in rating (preferring logs within
//   reach of the army the player owns), or a built-in log rated by its authored strength. A player
//   has one multiplayer match at a time: while it is open and young it is handed out again as it
//   was; one left open too long is settled as a loss first, one committed is settled from its commit.
// - "gameCommit" takes the final deployment the moment the battle starts, checks it as a report is
//   checked and fights the battle on the re-simulation workers while the player watches.
// - "gameComplete" reads the battle record of a campaign or multiplayer report, checks it against
//   the open match (and its commit) and takes the result of the settled battle, or fights it again
//   before and outside the write; then it closes that match once and, in one transaction, pays
//   coins, moves the rating against the matched opponent's rating, keeps the player's deployment
//   as their play log and advances the campaign progress, all by the server's result.
class MatchFunctions {
public:
    explicit MatchFunctions(const ServiceContext& ctx) : ctx_(ctx) {}

    FunctionReply GameStart(const Caller& caller, const nlohmann::json& args);
    FunctionReply GameCommit(const Caller& caller, const nlohmann::json& args);
    FunctionReply GameComplete(const Caller& caller, const nlohmann::json& args);

    static constexpr int kNoFlag = 195;  // flag index of a player who has chosen none
    static constexpr const char* kProgressKeys[] = {"progress_campaign_tutorial", "progress_campaign_human", "progress_campaign_monster"};
    // Seconds a multiplayer match stays open to be handed out again; after that it is settled.
    static constexpr int64_t kOpenMatchSeconds = 15 * 60;
    // Stored logs are looked for within this much rating of the player, widening by as much until
    // one is found; within that reach, logs placing at most kReachableCost times what the player
    // can field come first.
    static constexpr int kOpponentWindow = 200;
    static constexpr double kReachableCost = 1.5;

private:
    struct Report;
    struct Settled;
    struct OpenMatchView {
        MatchRecord match;
        std::map<std::string, std::string> readOnly;
        std::optional<MultiplayLogModel> opponent;
    };
    Result<OpenMatchView> ReadOpenMatch(const Caller& caller, bool multiplayer, const char* operation);
    FunctionReply MultiplayerStart(const Caller& caller);
    Result<Report> Referee(const Caller& caller, Report report, const std::string& recordText);
    Result<Settled> SettledBattle(const MatchRecord& match, const BattleRecord& committed, std::optional<MultiplayLogModel> opponent);
    FunctionReply Complete(const Caller& caller, const Report& report);
    // The result of a match, in the caller's transaction: rating, coins, play log, progress.
    void Apply(StoreTransaction& tx, const Caller& caller, const MatchRecord& match, const Report& report, FunctionOutcome& out) const;
    int OpponentEloNow(StoreTransaction& tx, const MatchRecord& match) const;
    const ServiceContext& ctx_;
};
