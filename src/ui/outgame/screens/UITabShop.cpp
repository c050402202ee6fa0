/*
 * Rebuilds a shop list from the unit catalogue: old entries are destroyed, new ones are made from
 * the template and filled, and the grid then places them. The child objects themselves are the
 * only record of the entries, so both listing and clearing walk the parent's children.
 */
#include "ui/outgame/screens/UITabShop.h"

#include "data/UnitDataManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "ui/UIGridLayout.h"
#include "ui/outgame/screens/ListItemHero.h"

void UITabShop::RefreshItemList(Camp camp) {
    // Clearing comes before the checks, so a missing catalogue or template leaves an empty list
    // and not another camp's units.
    DestroyEntries();
    UnitDataManager* units = UnitDataManager::Instance();
    std::vector<UnitModel>* list = units ? units->UnitList(camp) : nullptr;
    if (!list) {
        Log::Warning("UITabShop.RefreshItemList: no unit list for camp " + std::to_string(int(camp)));
        return;
    }
    if (!entryTemplate) {
        Log::Error("UITabShop.RefreshItemList: the list has no entry template");
        return;
    }
    for (UnitModel& unit : *list) {
        GameObject* object = entryTemplate->Instantiate(world(), EntryParent());
        auto* entry = object ? object->GetComponent<ListItemHero>() : nullptr;
        if (!entry) continue;
        entry->shop = shop;
        entry->UpdateEntity(camp, unit, unit.isPossessed, false);
    }
    // Runs once after the loop, when the new children exist.
    if (auto* grid = EntryParent()->GetComponent<UIGridLayout>()) grid->Arrange();
}

GameObject* UITabShop::EntryParent() const { return entryParent ? entryParent : gameObject(); }

std::vector<ListItemHero*> UITabShop::Entries() const {
    std::vector<ListItemHero*> entries;
    for (Transform* child : EntryParent()->transform.children())
        if (auto* entry = child->gameObject()->GetComponent<ListItemHero>(); entry && !child->gameObject()->destroyed())
            entries.push_back(entry);
    return entries;
}

void UITabShop::DestroyEntries() {
    // Gathered first, because destroying objects during the walk would change the child list being
    // iterated.
    std::vector<GameObject*> old;
    for (Transform* child : EntryParent()->transform.children())
        if (child->gameObject()->GetComponent<ListItemHero>()) old.push_back(child->gameObject());
    for (GameObject* object : old) world().DestroyImmediate(object);
}
