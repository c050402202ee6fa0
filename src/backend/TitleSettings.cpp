/*
 * Turns the text map the backend hands out at sign-in into typed settings, and judges from the
 * same kind of map whether play may go on. Reading fills the tables value by value, so an unusable
 * value costs only its own entry, and the price lookup later answers from the table filled there.
 * The version and maintenance check is static and touches none of these tables, so it does not
 * depend on the reading having run.
 */
#include "backend/TitleSettings.h"

#include <fmt/format.h>

#include "backend/AppVersion.h"
#include "backend/BackendAnswer.h"
#include "data/JsonHelper.h"
#include "data/StartTier.h"
#include "platform/Log.h"

// The tier is padded to two digits to form the key: tier 3 looks up "price_tier_03", tier 12
// "price_tier_12".
int TitleSettings::PriceOfTier(int t) const {
    auto found = tierToPriceList.find(fmt::format("price_tier_{:02}", t));
    return found == tierToPriceList.end() ? 0 : found->second;
}

void TitleSettings::ReadTitleConfiguration(const BackendClient::TextMap& titleData) {
    for (const auto& [key, value] : titleData) {
        if (key == StartTier::kTitleDataKey) {
            std::string error;
            auto tiers = JsonHelper::FromJsonWrapped<StartTier>(value, &error);
            if (!tiers) Log::Error("ServerNetworkManager.OnLogin: start_tier: " + error);
            if (tiers)
                for (const StartTier& t : *tiers) defaultTierOfUnitList[t.key] = t.value;
        } else if (key.size() >= 13 && key.compare(0, 11, "price_tier_") == 0) {
            if (auto price = BackendAnswer::ParseInt(value))
                tierToPriceList[key] = *price;
            else
                Log::Error("ServerNetworkManager.OnLogin: " + key + " is not a number");
        }
    }
    auto news = titleData.find("news_link");
    if (news != titleData.end()) newsLink = news->second;
    auto daily = titleData.find("daily_reward_coins");
    if (daily != titleData.end()) {
        // With exceptions turned off, text that is not JSON gives a discarded value; that is no
        // array, so it ends in the error branch below.
        auto board = nlohmann::json::parse(daily->second, nullptr, false);
        std::vector<int> amounts;
        if (board.is_array())
            for (const auto& v : board)
                if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 1'000'000'000) amounts.push_back(v.get<int>());
        // One unusable entry rejects the whole board, because leaving it out would move later
        // rewards to earlier days: [100, "x", 300] gives two amounts for three entries. An empty
        // array passes and clears the board.
        if (!board.is_array() || amounts.size() != board.size())
            Log::Error("ServerNetworkManager.OnLogin: daily_reward_coins is not a list of amounts");
        else
            dailyRewardCoins = amounts;
    }
}

std::optional<std::string> TitleSettings::CheckVersionAndMaintenance(const BackendClient::TextMap& titleData,
                                                                     const std::string& applicationVersion) {
    bool versionFailed = false;
    auto minimum = titleData.find("min_version");
    if (minimum != titleData.end()) {
        Log::Info("   >>>>>> Minimum version to play: " + minimum->second);
        Log::Info("   >>>>>> Current version to play: " + applicationVersion);
        auto min = AppVersion::Parse(minimum->second);
        auto current = AppVersion::Parse(applicationVersion);
        if (min && current)
            versionFailed = *current < *min;
        else
            Log::Error("ServerNetworkManager: a version text does not parse; the version check passes");
    }
    auto maintenance = titleData.find("in_maintenance");
    // A missing key, or text that does not parse, compares unequal to 1 and leaves play open.
    bool inMaintenance = maintenance != titleData.end() && BackendAnswer::ParseInt(maintenance->second) == 1;
    if (inMaintenance) return std::string("in_maintenence");
    if (versionFailed) return std::string("below_min_version");
    return std::nullopt;
}
