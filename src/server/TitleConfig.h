#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Currency codes of the title: coins, advertisement tickets, daily-reward tickets.
inline constexpr const char* kCoin = "CO";
inline constexpr const char* kAdTicket = "AD";
inline constexpr const char* kDailyTicket = "DR";
inline const std::vector<std::string> kCurrencyCodes = {"CO", "AD", "DR"};

using Amounts = std::map<std::string, int64_t>;  // currency code -> amount

// Nicknames no player may take when title.json names none ("reservedDisplayNames").
inline const std::vector<std::string> kDefaultReservedDisplayNames = {"Admin", "Moderator", "GM", "Player"};

// One unit the title knows: every characterId of the unit catalogue.
struct TitleUnit {
    std::string characterId;
    int camp = 0;       // 0 ALLIANCE (humanUnitList), 1 HORDE (monsterUnitList), 2 EPIC (epicUnitList)
    int startTier = 1;  // tier of a freshly bought unit (its level 1)
    bool ownedFromStart = false;
};

struct CatalogueItem {
    std::string itemId;
    Amounts price;   // what one purchase costs (one currency)
    Amounts grants;  // what it pays
};

struct Coupon {
    std::string code;  // matched exactly, letter case and spaces included
    Amounts grants;
};

// Coins paid by "gameComplete", per battle kind and outcome.
struct BattleRewards {
    int64_t campaignFirstClear = 200;  // a won battle of the next uncleared stage
    int64_t campaignReplayWin = 50;
    int64_t campaignLoss = 10;
    int64_t sandbox = 0;
    int64_t multiplayerWin = 100;
    int64_t multiplayerLoss = 20;
};

struct EconomyRules {
    Amounts startingBalances{{"CO", 1000}, {"AD", 5}, {"DR", 1}};
    int64_t adTicketsPerDay = 5;                                     // "AD" is topped up to this at the first call of each UTC day
    std::vector<int64_t> dailyRewardCoins{100, 150, 200, 300, 500};  // by slot (claims so far mod 5)
    int64_t dailyRewardCycles = 0;                                   // rounds of the board a player may claim; 0 = without end
    BattleRewards battleRewards;
    int eloStart = 1500;
    int eloKFactor = 32;
    int eloFloor = 0;
    int seasonCarryPercent = 50;                                // new season rating = start + (old - start) * percent / 100
    std::vector<int64_t> weeklyRewardByTier;                    // coins by tier 0..14 for a season played
    std::string sparringPartnerName = "Sparring Partner#0000";  // opponent when no log can be handed out
    int64_t sessionSeconds = 24 * 3600;
};

// The title configuration of a server: title data, units and their tiers, the catalogue,
// coupons and economy rules. Loaded once at start from a folder:
//   title.json    {"unitCatalogue": path, "campaigns": path, "titleData": {key: text}, "reservedDisplayNames": [text]}
//   units.json    {"maxLevel", "defaultStartTier": {list: tier}, "startTier": {id: tier}, "priceOfTier": [...]}
//   economy.json  EconomyRules
//   catalog.json  {"items": [{"itemId", "price": {code: n}, "grants": {code: n}}]}
//   coupons.json  {"coupons": [{"code", "grants": {code: n}}]}
// Paths inside title.json are relative to the folder.
class TitleConfig {
public:
    // Empty optional, with every problem in *error, when the folder does not make a usable title.
    static std::optional<TitleConfig> Load(const std::string& folder, std::string* error);

    // The complete title data as handed to clients: "start_tier", "price_tier_NN" for every tier
    // a unit can reach plus one, and the keys of title.json ("news_link", "min_version", ...).
    std::map<std::string, std::string> titleData;
    std::vector<TitleUnit> units;      // catalogue order: ALLIANCE, HORDE, EPIC
    int maxLevel = 12;                 // at most CharacterStat::kMaxLevel
    std::vector<int64_t> priceOfTier;  // [t - 1] = coins to reach tier t
    std::vector<CatalogueItem> catalogue;
    std::vector<Coupon> coupons;
    EconomyRules economy;
    // Nicknames no player may take (DisplayNameRule: any letter case, any "#NNNN" tail); the
    // sparring partner's name is reserved besides.
    std::vector<std::string> reservedDisplayNames = kDefaultReservedDisplayNames;
    // Number of stages of each campaign (0 tutorial, 1 ALLIANCE, 2 HORDE); empty when unknown.
    std::vector<int> campaignStageCounts;

    const TitleUnit* FindUnit(const std::string& characterId) const;
    const CatalogueItem* FindItem(const std::string& itemId) const;
    const Coupon* FindCoupon(const std::string& code) const;
    // Coins to reach `tier`; empty when the tier is outside the price table.
    std::optional<int64_t> PriceOfTier(int tier) const;
    int MaxTierOf(const TitleUnit& unit) const { return unit.startTier + maxLevel - 1; }
    // Highest stage index a battle report may name for a campaign type.
    int MaxStageIndex(int campaignType) const;
    // Takes units out of the catalogue and out of the "start_tier" handed out: they are not sold.
    void LeaveOutUnits(const std::set<std::string>& characterIds);

private:
    void BuildTitleData(const std::map<std::string, std::string>& extra);
    std::string StartTierData() const;
};
