/*
 * Runs a purchase as two requests in a row, first the purchase or upgrade and then the inventory,
 * under one loading canvas. The shop type and unit id travel along in the callbacks, because the
 * list to redraw and the achievement to report are needed only at the end.
 */
#include "app/outgame/ShopPurchase.h"

#include <optional>

#include "app/outgame/OutgameAchievements.h"
#include "backend/ServerNetworkManager.h"
#include "platform/Component.h"
#include "platform/World.h"
#include "ui/outgame/CallbackGuard.h"
#include "ui/outgame/OutgameUI.h"
#include "ui/outgame/screens/UITabShop.h"

ShopPurchase::ShopPurchase(Component& host, const CallbackGuard& guard) : host_(host), guard_(guard) {}

void ShopPurchase::PurchaseUnitItem(ShopType type, const std::string& id, bool isFreeUpgrade) {
    OutgameUI::ShowLoading(host_.world());
    // The success callback leaves the canvas up, since OnPurchaseAnswered starts the next request
    // at once; the failure callback ends the flow and hides it.
    ServerNetworkManager::Instance()->PurchaseOrLevelupUnit(
        id, isFreeUpgrade, guard_([this, type, id](const std::string& reason) { OnPurchaseAnswered(type, id, reason); }),
        guard_([this, type](const std::optional<std::string>& reason) {
            OutgameUI::HideLoading(host_.world());
            OutgameUI::RefreshPages(host_.world());
            RefreshShopList(type);
            // Both a missing and an empty reason fall back to kPurchaseFailedKey, so the alert is
            // never given an empty key.
            OutgameUI::AlertLocalized(reason && !reason->empty() ? *reason : std::string(kPurchaseFailedKey));
        }));
}

void ShopPurchase::OnPurchaseAnswered(ShopType type, const std::string& id, const std::string& reasonKey) {
    // Redrawing waits for the inventory, as the pages would otherwise show the state before the
    // purchase. The achievement is reported only on this path.
    ServerNetworkManager::Instance()->GetInventory(guard_([this, type, id, reasonKey] {
                                                       OutgameUI::HideLoading(host_.world());
                                                       OutgameUI::RefreshPages(host_.world());
                                                       RefreshShopList(type);
                                                       OutgameUI::AlertLocalized(reasonKey);
                                                       OutgameAchievements::ReportUpgradeAchievement(type, id);
                                                   }),
                                                   guard_([this] { OutgameUI::HideLoading(host_.world()); }));
}

void ShopPurchase::RefreshShopList(ShopType type) {
    // The tab is looked up when the answer arrives, because the shop may have been closed by then;
    // with none found there is no list to redraw.
    UITabShop* shown = host_.world().FindObjectOfType<UITabShop>();
    if (!shown) return;
    switch (type) {
        case ShopType::ALLIANCE: shown->RefreshAllianceItemList(); break;
        case ShopType::HORDE: shown->RefreshHordeItemList(); break;
        case ShopType::EPIC: shown->RefreshEpicItemList(); break;
    }
}
