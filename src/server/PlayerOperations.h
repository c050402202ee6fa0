/*
 * Declares request handlers of one shape: a Caller and a JSON body go in, a Reply comes out. They
 * share no state but the service context, and the constants bound what a request may send or ask
 * for.
 */
#pragma once
#include <nlohmann/json.hpp>

#include "server/ServiceContext.h"

// Title data, catalogue, balances, player data, purchases, coupons and the ladder.
class PlayerOperations {
public:
    explicit PlayerOperations(const ServiceContext& ctx) : ctx_(ctx) {}

    Reply ReadTitleData(const Caller& caller, const nlohmann::json& body);
    Reply ReadCatalog(const Caller& caller, const nlohmann::json& body);
    Reply ReadInventory(const Caller& caller, const nlohmann::json& body);
    Reply ReadPlayerReadOnlyData(const Caller& caller, const nlohmann::json& body);
    Reply WritePlayerData(const Caller& caller, const nlohmann::json& body);
    Reply BuyItem(const Caller& caller, const nlohmann::json& body);
    Reply RedeemCouponCode(const Caller& caller, const nlohmann::json& body);
    Reply ReadLeaderboard(const Caller& caller, const nlohmann::json& body);
    Reply ReadLeaderboardAroundPlayer(const Caller& caller, const nlohmann::json& body);

    static constexpr size_t kMaxKeyChars = 64;
    static constexpr size_t kMaxValueChars = 1024;
    static constexpr size_t kMaxEntriesPerWrite = 20;
    // Counts the distinct keys left after a write is merged, so a full player can still overwrite
    // existing ones.
    static constexpr size_t kMaxPlayerDataKeys = 100;
    static constexpr int64_t kMaxLeaderboardRows = 100;
    static constexpr const char* kEloStatistic = "mmr_elo";

private:
    // Held by reference, so the context must outlive this object.
    const ServiceContext& ctx_;
};
