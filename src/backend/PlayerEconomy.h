#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "backend/BackendCall.h"

class PlayerProfile;
class TitleSettings;

// The player's coins and units on the backend: the catalogue (the free coin bundle), the balances
// and the units owned with their levels and upgrade prices, buying and levelling up units, the
// free coins for an ad ticket, coupons and the daily reward.
class PlayerEconomy {
public:
    using Action = std::function<void()>;
    using ReasonAction = std::function<void(const std::string&)>;
    using OptionalReasonAction = std::function<void(const std::optional<std::string>&)>;

    PlayerEconomy(BackendCall::ClientSource backend, PlayerProfile& player, TitleSettings& title);

    void GetCatalog(Action onSuccess, Action onFailure);
    // The balances, then the player's read-only data (the units owned).
    void GetInventory(Action onSuccess, Action onFailure);
    // Writes ownership, level and upgrade price into the unit catalogue from the "tier_<unit>" keys.
    void CheckUnitPurchasedAndLevel(const std::map<std::string, std::string>& dataFromServer);

    void PurchaseOrLevelupUnit(const std::string& targetUnitId, bool isFreeUpgrade, ReasonAction onSuccess, OptionalReasonAction onFailure);
    void ReceiveFreeCoin(Action onSuccess, Action onFailure);
    void RedeemCoupon(const std::string& code, Action onSuccess, Action onFailure);
    void RequestDailyReward(std::function<void(int)> onSuccess, Action onFailure);

private:
    BackendCall::ClientSource backend_;
    PlayerProfile& player_;
    TitleSettings& title_;
};
