#pragma once
#include <array>
#include <memory>
#include <string>

#include "ui/UIPopup.h"
#include "ui/outgame/screens/OutgameScreenHooks.h"
#include "ui/outgame/screens/ShopType.h"

class ButtonInfoShopTypeTab;
class ScrollView;
class UIPopupUnitDetailInfo;
class UITabShop;
struct UnitModel;

// The shop: one tab and one list per camp (0 ALLIANCE, 1 HORDE, 2 EPIC). The selected tab cannot
// be pressed; selecting a tab shows and rebuilds its list. Purchases go out through the
// purchaseUnitItem hook (the outgame controller), which later redraws with RefreshItemList.
class UIPopupShop : public UIPopup {
public:
    std::array<ButtonInfoShopTypeTab*, 3> shopTypeTabButtonList{};
    ButtonInfoShopTypeTab* lastSelectedShopTypeTabButton = nullptr;
    std::array<UITabShop*, 3> shopItemList{};
    UITabShop* lastOpenShopItemList = nullptr;
    ScrollView* scrollRect = nullptr;
    UIPopupUnitDetailInfo* unitDetailInfo = nullptr;  // opened by the entries' detail buttons
    std::shared_ptr<OutgameScreenHooks> hooks;

    // Opens the popup on the alliance tab and rebuilds that list.
    void OpenDefaultTypeShop();
    void OnAllianceShopTabClick() { SelectTab(ShopType::ALLIANCE); }
    void OnHordeShopTabClick() { SelectTab(ShopType::HORDE); }
    void OnEpicShopTabClick() { SelectTab(ShopType::EPIC); }
    // Buys or levels up unit `id` of the selected tab's camp once the player has confirmed the
    // price ("UI.Shop.ConfirmBuy" / "UI.Shop.ConfirmUpgrade"): purchaseUnitItem(type, id, false).
    // Cancelling spends nothing.
    void OnPurchaseUnit(const std::string& id);
    // The question asked before coins are spent on the unit: its name and price, and for a unit
    // already owned the level it rises to.
    static std::string PurchaseQuestion(const UnitModel& unit);
    // Rebuilds the list of that camp (the purchase flow's redraw once the backend has answered).
    void RefreshItemList(ShopType type);

    // The selected tab's type; ALLIANCE before any tab was selected.
    ShopType SelectedShopType() const;

private:
    void SelectTab(ShopType type);
    void ShowList(ShopType type);
};
