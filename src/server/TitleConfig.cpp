/*
 * Builds a server's title configuration from a folder of JSON files and answers lookups on the
 * result. Load passes one Loader through the reading steps, and each step writes into the config
 * and notes what is wrong there instead of stopping, so one run can report several mistakes. A
 * single noted problem makes Load return nothing. Otherwise BuildTitleData turns the finished
 * units, prices and daily rewards into the text map meant for clients, so it has to come last. The
 * Find methods and PriceOfTier then search the loaded lists, and LeaveOutUnits can still shrink
 * the unit list.
 */
#include "server/TitleConfig.h"

#include <fmt/format.h>
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/Resources.h"
#include "units/CharacterStat.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The seven units every account owns from its first sign-in.
const std::set<std::string> kStartOwned = {"CharacterHumanPeasant", "CharacterHumanFootMan", "CharacterElfArcher", "CharacterHumanCavalry",
                                           "CharacterOrcPeon",      "CharacterOrcHogRider",  "CharacterOrcJavelin"};
// The position in this array is the camp number stored in TitleUnit, so reordering the names would
// move units to another camp.
const char* kListNames[] = {"humanUnitList", "monsterUnitList", "epicUnitList"};

// Shared state of one load: the folder that relative paths start from, and the problems met so
// far. The readers add to the list and return something harmless, which lets the caller carry on
// to the next value.
struct Loader {
    fs::path folder;
    std::vector<std::string> problems;

    void Problem(const std::string& file, const std::string& what) { problems.push_back(file + ": " + what); }

    // Parsing runs with exceptions off, so malformed text comes back as a discarded value and
    // becomes a problem like any other. The root must be an object because callers go on to look
    // up keys in it.
    std::optional<json> ReadJson(const fs::path& path) {
        auto text = ReadFileText(path.string());
        if (!text) {
            Problem(path.string(), "cannot be read");
            return std::nullopt;
        }
        json j = json::parse(*text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            Problem(path.string(), "is not a JSON object");
            return std::nullopt;
        }
        return j;
    }

    // An absolute path is kept as it is; a relative one is taken from the title folder, not from
    // the working directory.
    fs::path Resolve(const std::string& relative) {
        fs::path p(relative);
        return p.is_absolute() ? p : folder / p;
    }

    // A bad entry is reported and left out while the good ones are kept. Zero is accepted, and an
    // empty object gives an empty map without a problem.
    Amounts ReadAmounts(const json& j, const std::string& file, const std::string& what) {
        Amounts out;
        if (!j.is_object()) {
            Problem(file, what + " is not an object of currency amounts");
            return out;
        }
        for (auto& [code, value] : j.items()) {
            bool known = std::find(kCurrencyCodes.begin(), kCurrencyCodes.end(), code) != kCurrencyCodes.end();
            // The type test must come first, since asking a JSON string or object for an integer
            // throws.
            if (!known || !value.is_number_integer() || value.get<int64_t>() < 0)
                Problem(file, fmt::format("{}: bad amount for currency '{}'", what, code));
            else
                out[code] = value.get<int64_t>();
        }
        return out;
    }

    // An absent key leaves the target untouched, so whatever it held before the call acts as the
    // default. The minimum is compared in 64 bits, before the value is converted to the target
    // type.
    template <typename T>
    void ReadInt(const json& j, const char* key, T& into, const std::string& file, T min = 0) {
        if (!j.contains(key)) return;
        if (!j[key].is_number_integer() || j[key].get<int64_t>() < int64_t(min))
            Problem(file, fmt::format("\"{}\" must be an integer of at least {}", key, int64_t(min)));
        else
            into = T(j[key].get<int64_t>());
    }

    // An absent key gives an empty list without a problem, so a caller with a default must check
    // for the key first. One bad entry discards the whole list, because a shortened list would
    // shift later values to the wrong positions.
    std::vector<int64_t> ReadIntList(const json& j, const char* key, const std::string& file) {
        std::vector<int64_t> out;
        if (!j.contains(key)) return out;
        if (!j[key].is_array()) {
            Problem(file, fmt::format("\"{}\" must be a list of integers", key));
            return out;
        }
        for (auto& v : j[key]) {
            if (!v.is_number_integer() || v.get<int64_t>() < 0) {
                Problem(file, fmt::format("\"{}\" holds a value that is not a non-negative integer", key));
                return {};
            }
            out.push_back(v.get<int64_t>());
        }
        return out;
    }
};

void LoadUnits(Loader& L, TitleConfig& config, const fs::path& cataloguePath) {
    std::string unitsFile = (L.folder / "units.json").string();
    auto units = L.ReadJson(unitsFile);
    auto catalogue = L.ReadJson(cataloguePath);
    // Both files are read before this test, so if both are broken, both are reported.
    if (!units || !catalogue) return;
    L.ReadInt(*units, "maxLevel", config.maxLevel, unitsFile, 1);
    if (config.maxLevel > CharacterStat::kMaxLevel)
        L.Problem(unitsFile,
                  fmt::format("\"maxLevel\" {} lies beyond the units' level table (1 to {})", config.maxLevel, CharacterStat::kMaxLevel));
    // A missing price list stays empty here and is caught by the size check at the end, once there
    // are units to price.
    config.priceOfTier = L.ReadIntList(*units, "priceOfTier", unitsFile);
    json defaults = units->value("defaultStartTier", json::object());
    json perUnit = units->value("startTier", json::object());
    // Shared by the three lists, so an id repeated in a later list is dropped as well.
    std::set<std::string> seen;
    for (int camp = 0; camp < 3; ++camp) {
        const json list = catalogue->value(kListNames[camp], json::array());
        if (!list.is_array()) {
            L.Problem(cataloguePath.string(), fmt::format("\"{}\" is not a list", kListNames[camp]));
            continue;
        }
        for (const json& entry : list) {
            if (!entry.is_object() || !entry.contains("characterId") || !entry["characterId"].is_string()) {
                L.Problem(cataloguePath.string(), fmt::format("an entry of \"{}\" has no characterId", kListNames[camp]));
                continue;
            }
            TitleUnit unit;
            unit.characterId = entry["characterId"].get<std::string>();
            if (!seen.insert(unit.characterId).second) continue;  // the first record of an id counts
            unit.camp = camp;
            unit.ownedFromStart = kStartOwned.count(unit.characterId) > 0;
            // The unit's own entry wins, then the default of its list, then 1.
            json tier = perUnit.contains(unit.characterId) ? perUnit[unit.characterId] : defaults.value(kListNames[camp], json(1));
            if (!tier.is_number_integer() || tier.get<int>() < 1)
                L.Problem(unitsFile, "start tier of " + unit.characterId + " must be an integer of at least 1");
            else
                unit.startTier = tier.get<int>();
            config.units.push_back(unit);
        }
    }
    // Catches misspelled ids, which would otherwise have no effect. It must follow the loop that
    // fills the set of seen ids.
    for (auto& [id, tier] : perUnit.items())
        if (!seen.count(id)) L.Problem(unitsFile, "start tier given for " + id + ", which the unit catalogue does not list");
    if (config.units.empty()) L.Problem(cataloguePath.string(), "lists no unit");
    // The table must reach one tier past the highest a unit can have. With start tier 3 and 12
    // levels, the top tier is 3 + 12 - 1 = 14, so 15 prices are needed.
    for (const TitleUnit& unit : config.units)
        if (int(config.priceOfTier.size()) < config.MaxTierOf(unit) + 1)
            L.Problem(unitsFile, fmt::format("priceOfTier needs {} entries for {} (start tier {}, {} levels, plus one)",
                                             config.MaxTierOf(unit) + 1, unit.characterId, unit.startTier, config.maxLevel));
}

// The rules arrive holding their built-in defaults, and most keys may be left out to keep them.
// The weekly rewards have no default, so that list has to be in the file.
void LoadEconomy(Loader& L, EconomyRules& rules) {
    std::string file = (L.folder / "economy.json").string();
    auto j = L.ReadJson(file);
    if (!j) return;
    // The given object replaces the default balances as a whole: a currency it leaves out has no
    // entry, not its default amount.
    if (j->contains("startingBalances")) rules.startingBalances = L.ReadAmounts((*j)["startingBalances"], file, "startingBalances");
    L.ReadInt(*j, "adTicketsPerDay", rules.adTicketsPerDay, file);
    // Without the key check, an absent list would come back empty and wipe out the five default
    // amounts.
    if (j->contains("dailyRewardCoins")) rules.dailyRewardCoins = L.ReadIntList(*j, "dailyRewardCoins", file);
    if (rules.dailyRewardCoins.size() != 5) L.Problem(file, "\"dailyRewardCoins\" must hold five amounts");
    L.ReadInt(*j, "dailyRewardCycles", rules.dailyRewardCycles, file);
    // A missing section becomes an empty object, in which no key is found, so the default rewards
    // stay.
    json b = j->value("battleRewards", json::object());
    BattleRewards& r = rules.battleRewards;
    L.ReadInt(b, "campaignFirstClear", r.campaignFirstClear, file);
    L.ReadInt(b, "campaignReplayWin", r.campaignReplayWin, file);
    L.ReadInt(b, "campaignLoss", r.campaignLoss, file);
    L.ReadInt(b, "sandbox", r.sandbox, file);
    L.ReadInt(b, "multiplayerWin", r.multiplayerWin, file);
    L.ReadInt(b, "multiplayerLoss", r.multiplayerLoss, file);
    json elo = j->value("elo", json::object());
    L.ReadInt(elo, "start", rules.eloStart, file);
    L.ReadInt(elo, "kFactor", rules.eloKFactor, file);
    L.ReadInt(elo, "floor", rules.eloFloor, file);
    L.ReadInt(elo, "seasonCarryPercent", rules.seasonCarryPercent, file);
    // ReadInt checks only the lower bound, so the upper one is tested here.
    if (rules.seasonCarryPercent > 100) L.Problem(file, "\"seasonCarryPercent\" must be 0 to 100");
    rules.weeklyRewardByTier = L.ReadIntList(*j, "weeklyRewardByTier", file);
    if (rules.weeklyRewardByTier.size() != 15) L.Problem(file, "\"weeklyRewardByTier\" must hold 15 amounts (tiers 0 to 14)");
    if (j->contains("sparringPartnerName") && (*j)["sparringPartnerName"].is_string())
        rules.sparringPartnerName = (*j)["sparringPartnerName"].get<std::string>();
    // The file counts in hours and the rules in seconds. The default of 86400 seconds becomes 24
    // hours, which stays if the key is absent, and is then multiplied back.
    int64_t hours = rules.sessionSeconds / 3600;
    L.ReadInt(*j, "sessionHours", hours, file, int64_t(1));
    rules.sessionSeconds = hours * 3600;
}

void LoadCatalogue(Loader& L, TitleConfig& config) {
    std::string file = (L.folder / "catalog.json").string();
    auto j = L.ReadJson(file);
    if (!j) return;
    for (const json& item : j->value("items", json::array())) {
        if (!item.is_object() || !item.contains("itemId") || !item["itemId"].is_string()) {
            L.Problem(file, "an item has no itemId");
            continue;
        }
        CatalogueItem c;
        c.itemId = item["itemId"].get<std::string>();
        c.price = L.ReadAmounts(item.value("price", json::object()), file, c.itemId + " price");
        c.grants = L.ReadAmounts(item.value("grants", json::object()), file, c.itemId + " grants");
        // Bad entries have already been dropped from the price, so a price naming just one unknown
        // currency is reported twice: once for the currency and once here.
        if (c.price.size() != 1) L.Problem(file, c.itemId + ": the price must name exactly one currency");
        config.catalogue.push_back(c);
    }
}

void LoadCoupons(Loader& L, TitleConfig& config) {
    std::string file = (L.folder / "coupons.json").string();
    // Only a missing file is accepted; one that exists but cannot be parsed is still a problem.
    if (!fs::exists(file)) return;  // a title without coupons
    auto j = L.ReadJson(file);
    if (!j) return;
    for (const json& entry : j->value("coupons", json::array())) {
        if (!entry.is_object() || !entry.contains("code") || !entry["code"].is_string() || entry["code"].get<std::string>().empty()) {
            L.Problem(file, "a coupon has no code");
            continue;
        }
        Coupon c{entry["code"].get<std::string>(), L.ReadAmounts(entry.value("grants", json::object()), file, "coupon grants")};
        config.coupons.push_back(c);
    }
}

// title.json "reservedDisplayNames": a list of nicknames, each as a player would type it.
void LoadReservedDisplayNames(Loader& L, const json& title, const std::string& file, std::vector<std::string>& names) {
    const char* key = "reservedDisplayNames";
    if (!title.contains(key)) return;
    const json& list = title[key];
    if (!list.is_array()) {
        L.Problem(file, fmt::format("\"{}\" must be a list of names", key));
        return;
    }
    // A given list replaces the built-in names instead of adding to them, so an empty list
    // reserves none of them.
    names.clear();
    for (const json& name : list) {
        if (!name.is_string() || name.get<std::string>().empty()) {
            L.Problem(file, fmt::format("\"{}\" holds an entry that is not a name", key));
            return;
        }
        names.push_back(name.get<std::string>());
    }
}

// Campaign files are numbered from 01 without gaps; the first missing number ends a campaign.
std::vector<int> CountCampaignStages(const fs::path& folder) {
    // The order gives the campaign type that MaxStageIndex takes as its index: 0, 1 and 2.
    const char* kinds[] = {"tutorial", "human", "monster"};
    std::vector<int> counts;
    for (const char* kind : kinds) {
        // With files 01, 02 and 04 present, the count is 2, because the search stops at the
        // missing 03.
        int n = 0;
        while (fs::exists(folder / fmt::format("campaign_{}_{:02}.json", kind, n + 1))) ++n;
        counts.push_back(n);
    }
    return counts;
}

}  // namespace

// Returns a complete config or nothing; a partly filled one is not handed out. The error pointer
// may be null, in which case the problems are dropped.
std::optional<TitleConfig> TitleConfig::Load(const std::string& folder, std::string* error) {
    Loader L{fs::path(folder), {}};
    TitleConfig config;
    std::string titleFile = (L.folder / "title.json").string();
    auto title = L.ReadJson(titleFile);
    std::map<std::string, std::string> extra;
    // Used when title.json cannot be read, so that the units can still be checked in the same run.
    fs::path cataloguePath = L.folder / "catalogue.json";
    if (title) {
        cataloguePath = L.Resolve(title->value("unitCatalogue", std::string("catalogue.json")));
        if (title->contains("campaigns") && (*title)["campaigns"].is_string()) {
            fs::path campaigns = L.Resolve((*title)["campaigns"].get<std::string>());
            // If the path is not a folder, the counts stay empty without a problem, and
            // MaxStageIndex falls back to its wide limit.
            if (fs::is_directory(campaigns)) config.campaignStageCounts = CountCampaignStages(campaigns);
        }
        const json titleData = title->value("titleData", json::object());
        for (auto& [key, value] : titleData.items()) {
            if (!value.is_string())
                L.Problem(titleFile, "title data \"" + key + "\" must be text");
            else
                extra[key] = value.get<std::string>();
        }
        LoadReservedDisplayNames(L, *title, titleFile, config.reservedDisplayNames);
    }
    LoadUnits(L, config, cataloguePath);
    LoadEconomy(L, config.economy);
    LoadCatalogue(L, config);
    LoadCoupons(L, config);
    if (!L.problems.empty()) {
        if (error) {
            error->clear();
            // Joins the problems into one line, with a separator before each one but the first.
            for (auto& p : L.problems) *error += (error->empty() ? "" : "; ") + p;
        }
        return std::nullopt;
    }
    config.BuildTitleData(extra);
    return config;
}

// The keys from title.json go in first, so a computed key of the same name overwrites the one from
// the file.
void TitleConfig::BuildTitleData(const std::map<std::string, std::string>& extra) {
    titleData = extra;
    titleData["start_tier"] = StartTierData();
    // Tiers count from 1 and the list from 0, so the first price becomes "price_tier_01".
    for (size_t i = 0; i < priceOfTier.size(); ++i) titleData[fmt::format("price_tier_{:02}", i + 1)] = std::to_string(priceOfTier[i]);
    // The daily reward board as the server pays it, so that every client shows the same amounts.
    titleData["daily_reward_coins"] = json(economy.dailyRewardCoins).dump();
}

// Gives JSON text of the form {"items":[{"key":id,"value":tier}]}, with the units in catalogue
// order. The nested braces become objects because each inner pair starts with a string.
std::string TitleConfig::StartTierData() const {
    json items = json::array();
    for (const TitleUnit& unit : units) items.push_back({{"key", unit.characterId}, {"value", unit.startTier}});
    return json{{"items", items}}.dump();
}

// The start tier text is rebuilt because it was made from the longer list; the price entries stay
// as they were. Erasing moves the remaining units, so pointers obtained earlier from FindUnit must
// not be used afterwards.
void TitleConfig::LeaveOutUnits(const std::set<std::string>& characterIds) {
    std::erase_if(units, [&](const TitleUnit& unit) { return characterIds.count(unit.characterId) > 0; });
    titleData["start_tier"] = StartTierData();
}

// The pointer leads into the config's own list, so it is valid only while the config lives and
// that list is unchanged. An unknown id gives null.
const TitleUnit* TitleConfig::FindUnit(const std::string& characterId) const {
    for (const TitleUnit& u : units)
        if (u.characterId == characterId) return &u;
    return nullptr;
}

const CatalogueItem* TitleConfig::FindItem(const std::string& itemId) const {
    for (const CatalogueItem& i : catalogue)
        if (i.itemId == itemId) return &i;
    return nullptr;
}

const Coupon* TitleConfig::FindCoupon(const std::string& code) const {
    for (const Coupon& c : coupons)
        if (c.code == code) return &c;
    return nullptr;
}

// Tier 1 is the first entry. With 15 prices, tiers 1 to 15 have a price, while 0 and 16 give an
// empty result.
std::optional<int64_t> TitleConfig::PriceOfTier(int tier) const {
    if (tier < 1 || tier > int(priceOfTier.size())) return std::nullopt;
    return priceOfTier[size_t(tier - 1)];
}

// Stage indexes start at 0, so a campaign of 10 stages allows up to 9. An unknown campaign type,
// or a campaign with no stage files, gets the limit 999, so reports are not refused for lack of a
// count.
int TitleConfig::MaxStageIndex(int campaignType) const {
    constexpr int kUnknownLimit = 999;
    if (campaignType < 0 || campaignType >= int(campaignStageCounts.size())) return kUnknownLimit;
    int count = campaignStageCounts[size_t(campaignType)];
    return count > 0 ? count - 1 : kUnknownLimit;
}
