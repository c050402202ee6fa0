/*
 * Builds a row of unit buttons from a template and later shows, locks and fills them.
 * CreateChildButtons has to run first, since the two other methods only walk childButtonList.
 */
#include "ui/ingame/ButtonInfoUnitGroup.h"

#include "data/UnitDataManager.h"
#include "match/InterSceneDataManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/ingame/ButtonInfoUnitSelect.h"

void ButtonInfoUnitGroup::CreateChildButtons(std::function<void(ButtonInfoUnitSelect*)> onClick) {
    if (!listItem) {
        Log::Error("ButtonInfoUnitGroup.CreateChildButtons: " + gameObject()->name + " has no unit button template");
        return;
    }
    for (const std::string& id : characterIdList) {
        GameObject* copy = listItem->Instantiate(world(), gameObject());
        ButtonInfoUnitSelect* info = copy ? copy->GetComponent<ButtonInfoUnitSelect>() : nullptr;
        if (!info) {
            Log::Error("ButtonInfoUnitGroup.CreateChildButtons: the unit button template makes no ButtonInfoUnitSelect");
            // The copy already hangs under the group, so it is removed before giving up; buttons
            // made earlier stay in the list.
            if (copy) world().DestroyImmediate(copy);
            return;
        }
        info->SetUnitClassId(id);
        // The handler keeps its own copy of onClick, as the parameter is gone by the time of a
        // press.
        if (info->button && onClick) info->button->onClick.Subscribe([onClick, info] { onClick(info); });
        // The list does not hold this button yet, so its size is the button's index: the third one
        // moves 2 * 120 = 240 from the template's place.
        if (auto* rect = copy->GetComponent<RectTransform>()) rect->anchoredPosition.x += buttonSpacing * float(childButtonList.size());
        copy->SetActive(false);
        childButtonList.push_back(info);
    }
}

void ButtonInfoUnitGroup::SettingChildButton(bool value) {
    InterSceneDataManager* inter = world().Instance<InterSceneDataManager>();
    const bool sandbox = inter && inter->CurrentBattleType == BattleType::SANDBOX;
    const bool testOwnership = !sandbox || unitGroupCamp == Camp::EPIC;
    UnitDataManager* units = world().Instance<UnitDataManager>();
    for (ButtonInfoUnitSelect* child : childButtonList) {
        child->gameObject()->SetActive(value);
        if (!testOwnership) continue;
        // Without a UnitDataManager no unit counts as owned, and every tested button is locked.
        const bool owned = units && units->CheckUnitPossesiion(unitGroupCamp, child->UnitClassId());
        if (!owned) child->TurnOnLockDisplay();
    }
}

void ButtonInfoUnitGroup::SettingChildButtonContent(Camp selectedCamp) {
    for (ButtonInfoUnitSelect* child : childButtonList) {
        child->SettingText(selectedCamp);
        child->SettingThumbnail();
    }
}
