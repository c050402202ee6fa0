/*
 * Keeps one tab disabled and one camp's list visible, and turns a purchase press into a
 * confirmation question. Both opening and tab presses end in ShowList, which hides the other
 * lists, shows the chosen one and rebuilds it. The ShopType value is the index into the tab and
 * list arrays and is also cast to Camp for the unit lookup, so the three orders must agree.
 */
#include "ui/outgame/screens/UIPopupShop.h"

#include "data/Camp.h"
#include "data/UnitDataManager.h"
#include "data/UnitModel.h"
#include "platform/GameObject.h"
#include "platform/ui/ScrollView.h"
#include "ui/UIServices.h"
#include "ui/outgame/screens/ButtonInfoShopTypeTab.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"
#include "ui/outgame/screens/UITabShop.h"

void UIPopupShop::OpenDefaultTypeShop() {
    Open();
    // Sets all tabs afresh, whichever one was selected when the popup was last used.
    for (ButtonInfoShopTypeTab* tab : shopTypeTabButtonList)
        if (tab) tab->SettingInteractable(tab->shopType != ShopType::ALLIANCE);
    lastSelectedShopTypeTabButton = shopTypeTabButtonList[0];
    ShowList(ShopType::ALLIANCE);
}

void UIPopupShop::SelectTab(ShopType type) {
    ButtonInfoShopTypeTab* tab = shopTypeTabButtonList[size_t(type)];
    // Releasing the old tab first keeps the tab disabled when the same one is selected again; its
    // list is then rebuilt.
    if (lastSelectedShopTypeTabButton) lastSelectedShopTypeTabButton->SettingInteractable(true);
    if (tab) tab->SettingInteractable(false);
    lastSelectedShopTypeTabButton = tab;
    ShowList(type);
}

void UIPopupShop::ShowList(ShopType type) {
    UITabShop* list = shopItemList[size_t(type)];
    // The others are hidden even when the wanted list is absent, and lastOpenShopItemList then
    // keeps its earlier value.
    for (UITabShop* other : shopItemList)
        if (other && other != list) other->gameObject()->SetActive(false);
    if (!list) return;
    list->gameObject()->SetActive(true);
    if (scrollRect) scrollRect->content = list->gameObject();
    RefreshItemList(type);
    lastOpenShopItemList = list;
}

void UIPopupShop::RefreshItemList(ShopType type) {
    UITabShop* list = shopItemList[size_t(type)];
    if (!list) return;
    switch (type) {
        case ShopType::ALLIANCE: list->RefreshAllianceItemList(); break;
        case ShopType::HORDE: list->RefreshHordeItemList(); break;
        case ShopType::EPIC: list->RefreshEpicItemList(); break;
    }
}

ShopType UIPopupShop::SelectedShopType() const {
    return lastSelectedShopTypeTabButton ? lastSelectedShopTypeTabButton->shopType : ShopType::ALLIANCE;
}

std::string UIPopupShop::PurchaseQuestion(const UnitModel& unit) {
    const std::string name = UIServices::Localized("Unit." + unit.characterId);
    const std::string price = std::to_string(unit.priceToUpgrade);
    // The same price field serves both questions; an owned unit at level 3 is asked about with
    // level 4.
    if (!unit.isPossessed) return UIServices::LocalizedFormat("UI.Shop.ConfirmBuy", {price, name});
    return UIServices::LocalizedFormat("UI.Shop.ConfirmUpgrade", {price, name, std::to_string(unit.level + 1)});
}

void UIPopupShop::OnPurchaseUnit(const std::string& id) {
    const ShopType type = SelectedShopType();
    // Type, id and hooks are captured by value, so the confirmed purchase is the one asked about
    // even if another tab has been selected meanwhile.
    auto purchase = [hooks = hooks, type, id] {
        OutgameScreenHooks::Call(hooks, &OutgameScreenHooks::purchaseUnitItem, "UIPopupShop.OnPurchaseUnit", type, id, false);
    };
    UnitDataManager* units = UnitDataManager::Instance();
    const UnitModel* unit = units ? units->FindUnitModel(Camp(int(type)), id) : nullptr;
    if (!unit) {
        Log::Warning("UIPopupShop.OnPurchaseUnit: no unit " + id + " in the catalogue");
        return;
    }
    UIServices::Confirm(PurchaseQuestion(*unit), purchase);
}
