#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/ServiceContext.h"

// What a server function hands back: its result members and lines for the client's debug log.
struct FunctionOutcome {
    nlohmann::ordered_json result = nlohmann::ordered_json::object();
    std::vector<std::string> logs;
};
using FunctionReply = Result<FunctionOutcome>;

// The server functions called through CallServerFunction. Each runs as one transaction; the
// server is the authority on every balance, tier, rating and progress they change.
class ServerFunctions {
public:
    explicit ServerFunctions(const ServiceContext& ctx) : ctx_(ctx) {}

    // {"functionName", "functionParameter": {...} or absent} -> {"functionResult", "logs"}
    Reply Call(const Caller& caller, const nlohmann::json& body);

    FunctionReply RankOfPlayer(const Caller& caller, const nlohmann::json& args);
    FunctionReply UpgradeUnit(const Caller& caller, const nlohmann::json& args);
    FunctionReply RequestDailyReward(const Caller& caller, const nlohmann::json& args);
    FunctionReply ReceiveWeeklyReward(const Caller& caller, const nlohmann::json& args);

    // Reasons of "upgradeUnit": localisation keys shown to the player.
    static constexpr const char* kReasonPurchased = "UI.Message.unit_purchased";
    static constexpr const char* kReasonUpgraded = "UI.Message.unit_upgraded";
    static constexpr const char* kReasonNotEnoughCoin = "UI.Message.not_enough_coin";
    static constexpr const char* kReasonMaxLevel = "UI.Message.max_level";
    static constexpr const char* kReasonUnknownUnit = "UI.Message.unknown_unit";
    static constexpr const char* kReasonNoFreeUpgrade = "UI.Message.free_upgrade_unavailable";

private:
    const ServiceContext& ctx_;
};
