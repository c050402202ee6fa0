#pragma once
#include <string>

#include "ui/outgame/screens/ShopType.h"

class CallbackGuard;
class Component;

// Buys or upgrades a unit of the shop: the backend answers, the inventory is read again, the pages
// and the shown shop list are redrawn and the answer's text is shown; a failure says why.
class ShopPurchase {
public:
    static constexpr const char* kPurchaseFailedKey = "UI.Message.purchase_failed";  // a purchase that failed without a reason

    ShopPurchase(Component& host, const CallbackGuard& guard);  // host shows the loading canvas

    void PurchaseUnitItem(ShopType type, const std::string& id, bool isFreeUpgrade);

private:
    void OnPurchaseAnswered(ShopType type, const std::string& id, const std::string& reasonKey);
    void RefreshShopList(ShopType type);

    Component& host_;
    const CallbackGuard& guard_;
};
