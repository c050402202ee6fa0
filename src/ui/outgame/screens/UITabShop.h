#pragma once
#include <vector>

#include "data/Camp.h"
#include "platform/Component.h"
#include "platform/ObjectTemplate.h"

class GameObject;
class ListItemHero;
class UIPopupShop;

// One list of the shop. A rebuild destroys its entries at once and creates one entry
// (a ListItemHero, from entryTemplate) under entryParent per unit of the camp's catalogue list, in
// catalogue order; a UIGridLayout on entryParent, if any, then places them. With the entries on a
// child grid, the list itself can be a scroll view's content (which stacks its children).
class UITabShop : public Component {
public:
    ObjectTemplatePtr entryTemplate;    // builds one entry under its parent
    UIPopupShop* shop = nullptr;        // handed to the entries
    GameObject* entryParent = nullptr;  // where the entries go; the list's own object when null

    UITabShop() { receivesUpdates_ = false; }

    void RefreshAllianceItemList() { RefreshItemList(Camp::ALLIANCE); }
    void RefreshHordeItemList() { RefreshItemList(Camp::HORDE); }
    void RefreshEpicItemList() { RefreshItemList(Camp::EPIC); }
    void RefreshItemList(Camp camp);

    // The entries in list order.
    std::vector<ListItemHero*> Entries() const;

private:
    GameObject* EntryParent() const;
    void DestroyEntries();
};
