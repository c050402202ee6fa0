#pragma once
#include <nlohmann/json.hpp>

#include "server/ServerFunctions.h"
#include "server/Storage.h"

// "gameStart" opens a match for the player with the battle's seed and map and, for a multiplayer
// battle, hands out the stored play log of the player closest in rating (a built-in log when none
// can be handed out). "gameComplete" reads the battle record of a campaign or multiplayer report,
// checks it against the open match and the player's units and fights the battle again, before and
// outside the write; then it closes that match once and, in one transaction, pays coins, moves the
// rating against the matched opponent's rating, keeps the player's deployment as their play log
// and advances the campaign progress, all by the server's result of the battle.
class MatchFunctions {
public:
    explicit MatchFunctions(const ServiceContext& ctx) : ctx_(ctx) {}

    FunctionReply GameStart(const Caller& caller, const nlohmann::json& args);
    FunctionReply GameComplete(const Caller& caller, const nlohmann::json& args);

    static constexpr int kNoFlag = 195;  // flag index of a player who has chosen none
    static constexpr const char* kProgressKeys[] = {"progress_campaign_tutorial", "progress_campaign_human", "progress_campaign_monster"};

private:
    struct Report;
    Result<Report> Referee(const Caller& caller, Report report, const std::string& recordText);
    FunctionReply Complete(const Caller& caller, const Report& report);
    int OpponentEloNow(StoreTransaction& tx, const MatchRecord& match, int ownEloNow) const;
    const ServiceContext& ctx_;
};
