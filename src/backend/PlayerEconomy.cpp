/*
 * Reads prices, balances and unit ownership from the backend into the profile and the unit lists,
 * and sends purchases, coupons and the daily reward. GetInventory makes two reads in sequence,
 * balances and then player data, and derives each unit's level and upgrade price from the second.
 * That step uses the tiers and prices held by TitleSettings, so these must be loaded first.
 * Purchases and coupons change no local balance or unit; a later GetInventory picks up the result.
 */
#include "backend/PlayerEconomy.h"

#include "backend/BackendAnswer.h"
#include "backend/PlayerProfile.h"
#include "backend/TitleSettings.h"
#include "data/UnitDataManager.h"

namespace {
// The units a player owns from the start, one row per camp in the order of `lists` in
// CheckUnitPurchasedAndLevel: human, monster, epic. Null entries pad the rows, and the epic row
// has no such unit.
const char* const kStartOwned[3][4] = {
    {"tier_CharacterHumanPeasant", "tier_CharacterHumanFootMan", "tier_CharacterElfArcher", "tier_CharacterHumanCavalry"},
    {"tier_CharacterOrcPeon", "tier_CharacterOrcHogRider", "tier_CharacterOrcJavelin", nullptr},
    {nullptr, nullptr, nullptr, nullptr}};
}  // namespace

PlayerEconomy::PlayerEconomy(BackendCall::ClientSource backend, PlayerProfile& player, TitleSettings& title)
    : backend_(std::move(backend)), player_(player), title_(title) {}

void PlayerEconomy::GetCatalog(Action onSuccess, Action onFailure) {
    backend_()->ReadCatalog(
        [this, onSuccess](const std::vector<BackendCatalogItem>& items) {
            Log::Info("ServerNetworkManager.GetCatalog");
            // Stores how many coins the free bundle grants. A catalog without that bundle, or a
            // bundle without "CO", leaves the previous amount.
            for (const BackendCatalogItem& item : items)
                if (item.itemId == "free_coin_bundle" && item.grants.count("CO")) player_.freeCoin = item.grants.at("CO");
            BackendCall::Invoke(onSuccess);
        },
        BackendCall::LoggedFailure(onFailure));
}

void PlayerEconomy::GetInventory(Action onSuccess, Action onFailure) {
    // One error callback serves both reads: the second starts after the first succeeds, so
    // onFailure runs at most once.
    auto onError = BackendCall::LoggedFailure(onFailure);
    backend_()->ReadInventory(
        [this, onSuccess, onError](const std::map<std::string, int>& balances) {
            Log::Info("ServerNetworkManager.GetInventory");
            // A currency absent from the answer keeps its previous balance and is not set to 0.
            if (balances.count("CO")) player_.coin = balances.at("CO");
            if (balances.count("AD")) player_.adTicket = balances.at("AD");
            if (balances.count("DR")) player_.dailyRewadTicktet = balances.at("DR");
            backend_()->ReadPlayerReadOnlyData(
                [this, onSuccess](const BackendClient::TextMap& data) {
                    // Units are updated before onSuccess, so the caller sees balances and levels
                    // from the same refresh.
                    CheckUnitPurchasedAndLevel(data);
                    BackendCall::Invoke(onSuccess);
                },
                onError);
        },
        onError);
}

void PlayerEconomy::CheckUnitPurchasedAndLevel(const std::map<std::string, std::string>& dataFromServer) {
    UnitDataManager* units = UnitDataManager::Instance();
    // Without a unit manager there is nothing to update, and GetInventory still reports success.
    if (!units) return;
    std::vector<UnitModel>* lists[] = {&units->HumanUnitList(), &units->MonsterUnitList(), &units->EpicUnitList()};
    for (int camp = 0; camp < 3; ++camp) {
        for (UnitModel& unit : *lists[camp]) {
            auto start = title_.defaultTierOfUnitList.find(unit.characterId);
            // The tier at which this unit's level 1 begins; a unit the title does not list starts
            // at tier 0.
            int s = start == title_.defaultTierOfUnitList.end() ? 0 : start->second;
            std::string key = "tier_" + unit.characterId;
            auto owned = dataFromServer.find(key);
            // A stored text that is not a whole number counts as no stored tier, so the unit falls
            // through to the two later cases.
            std::optional<int> c = owned == dataFromServer.end() ? std::nullopt : BackendAnswer::ParseInt(owned->second);
            bool startOwned = false;
            // The null check comes first because comparing a std::string with a null pointer is
            // undefined.
            for (const char* k : kStartOwned[camp]) startOwned = startOwned || (k && key == k);
            if (c) {
                unit.isPossessed = true;
                // Levels count from the start tier: with s = 3 and a stored tier of 5 the level is
                // 5 - 3 + 1 = 3, and the next upgrade costs the price of tier 6.
                unit.level = *c - s + 1;
                unit.priceToUpgrade = title_.PriceOfTier(*c + 1);
            } else if (startOwned) {
                unit.isPossessed = true;
                // Same result as a stored tier equal to s: level 1, with the next upgrade priced
                // at s + 1.
                unit.level = 1;
                unit.priceToUpgrade = title_.PriceOfTier(s + 1);
            } else {
                // Level 0 marks a unit not yet bought, so the price is that of its first tier s,
                // not s + 1.
                unit.level = 0;
                unit.priceToUpgrade = title_.PriceOfTier(s);
            }
        }
    }
}

void PlayerEconomy::PurchaseOrLevelupUnit(const std::string& targetUnitId, bool isFreeUpgrade, ReasonAction onSuccess,
                                          OptionalReasonAction onFailure) {
    nlohmann::ordered_json args = {{"targetUnit", targetUnitId}, {"isFree", isFreeUpgrade}};
    backend_()->CallServerFunction(
        "upgradeUnit", args, true,
        [onSuccess, onFailure](const BackendFunctionResult& answer) {
            BackendCall::LogServerLines("ServerNetworkManager.PurchaseOrLevelupUnit", answer.logs);
            // The caller can tell two failures apart: a refusal by the function carries a reason
            // text, empty if none was given, while a failed call passes no value at all.
            std::string reason = BackendAnswer::Text(answer.functionResult, "reason").value_or("");
            if (BackendAnswer::Bool(answer.functionResult, "result"))
                BackendCall::Invoke(onSuccess, reason);
            else
                BackendCall::Invoke(onFailure, std::optional<std::string>(reason));
        },
        BackendCall::LoggedFailure(onFailure, std::optional<std::string>()));
}

void PlayerEconomy::ReceiveFreeCoin(Action onSuccess, Action onFailure) {
    // The same bundle whose "CO" grant GetCatalog stores in freeCoin, here bought with the "AD"
    // currency.
    backend_()->BuyItem(
        "free_coin_bundle", 1, "AD",
        [onSuccess] {
            Log::Info("ServerNetworkManager.ReceiveFreeCoin");
            BackendCall::Invoke(onSuccess);
        },
        BackendCall::LoggedFailure(onFailure));
}

void PlayerEconomy::RedeemCoupon(const std::string& code, Action onSuccess, Action onFailure) {
    backend_()->RedeemCouponCode(
        code, [onSuccess] { BackendCall::Invoke(onSuccess); }, BackendCall::LoggedFailure(onFailure));
}

void PlayerEconomy::RequestDailyReward(std::function<void(int)> onSuccess, Action onFailure) {
    nlohmann::ordered_json args = {{"dailyCount", player_.dailyCount}};
    backend_()->CallServerFunction(
        "RequestDailyReward", args, true,
        [this, onSuccess](const BackendFunctionResult& answer) {
            BackendCall::LogServerLines("ServerNetworkManager.RequestDailyReward", answer.logs);
            // The backend's count replaces the one just sent, before onSuccess runs. A missing
            // count or reward reads as 0.
            player_.dailyCount = BackendAnswer::Int(answer.functionResult, "daily_count");
            BackendCall::Invoke(onSuccess, BackendAnswer::Int(answer.functionResult, "reward_coin"));
        },
        BackendCall::LoggedFailure(onFailure));
}
