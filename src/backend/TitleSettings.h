#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/BackendClient.h"

// The title's configuration as the backend hands it out at sign-in (title data): the units' start
// tiers, the price of each tier, the daily reward board and the news link. Kept when the player
// signs out.
class TitleSettings {
public:
    std::map<std::string, int> defaultTierOfUnitList;
    std::map<std::string, int> tierToPriceList;  // "price_tier_NN" -> coins
    std::string androidRewardedAdUnitId;
    // The daily reward board the backend pays, by day (title data "daily_reward_coins"); empty
    // until the title data said.
    std::vector<int> dailyRewardCoins;
    std::string newsLink;

    // The price of reaching `tier`; 0 when the title data gave none.
    int PriceOfTier(int tier) const;
    // Takes what the title data says; a value that does not read is logged and leaves the old one.
    void ReadTitleConfiguration(const BackendClient::TextMap& titleData);
    // Why the title data refuses play for a game of `applicationVersion` ("in_maintenence" before
    // "below_min_version"), or none when play may go on.
    static std::optional<std::string> CheckVersionAndMaintenance(const BackendClient::TextMap& titleData,
                                                                 const std::string& applicationVersion);
};
