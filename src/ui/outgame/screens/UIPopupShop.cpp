#include "ui/outgame/screens/UIPopupShop.h"

#include "data/Camp.h"
#include "platform/GameObject.h"
#include "platform/ui/ScrollView.h"
#include "ui/outgame/screens/ButtonInfoShopTypeTab.h"
#include "ui/outgame/screens/ScreenSupport.h"
#include "ui/outgame/screens/UITabShop.h"

void UIPopupShop::OpenDefaultTypeShop() {
    Open();
    for (ButtonInfoShopTypeTab* tab : shopTypeTabButtonList)
        if (tab) tab->SettingInteractable(tab->shopType != ShopType::ALLIANCE);
    lastSelectedShopTypeTabButton = shopTypeTabButtonList[0];
    ShowList(ShopType::ALLIANCE);
}

void UIPopupShop::SelectTab(ShopType type) {
    ButtonInfoShopTypeTab* tab = shopTypeTabButtonList[size_t(type)];
    if (lastSelectedShopTypeTabButton) lastSelectedShopTypeTabButton->SettingInteractable(true);
    if (tab) tab->SettingInteractable(false);
    lastSelectedShopTypeTabButton = tab;
    ShowList(type);
}

void UIPopupShop::ShowList(ShopType type) {
    UITabShop* list = shopItemList[size_t(type)];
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

void UIPopupShop::OnPurchaseUnit(const std::string& id) {
    ScreenSupport::CallHook(hooks, &OutgameScreenHooks::purchaseUnitItem, "UIPopupShop.OnPurchaseUnit", SelectedShopType(), id, false);
}
