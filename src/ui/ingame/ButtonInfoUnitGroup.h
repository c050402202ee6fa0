#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/Camp.h"
#include "platform/Component.h"
#include "platform/ObjectTemplate.h"

class ButtonInfoUnitSelect;

// One of a camp's four unit groups on the in-game screen: a row of unit buttons made from the
// listItem template, one per identifier of characterIdList, in list order.
class ButtonInfoUnitGroup : public Component {
public:
    Camp unitGroupCamp = Camp::ALLIANCE;
    ObjectTemplatePtr listItem;  // makes one unit button (an object with ButtonInfoUnitSelect)
    std::vector<std::string> characterIdList;
    std::vector<ButtonInfoUnitSelect*> childButtonList;
    float buttonSpacing = 120.0f;  // reference pixels from one button's left edge to the next

    ButtonInfoUnitGroup() { receivesUpdates_ = false; }

    // Makes the unit buttons: each copy of listItem gets its identifier, calls onClick with itself
    // when pressed, is placed under the group in a row and starts hidden.
    void CreateChildButtons(std::function<void(ButtonInfoUnitSelect*)> onClick);
    // Shows (true) or hides (false) every button; a button whose unit the player does not own gets
    // its lock and is taken out of use. In sandbox only EPIC groups are tested. Locks are never lifted.
    void SettingChildButton(bool value);
    // Names and pictures of every button, for the camp.
    void SettingChildButtonContent(Camp selectedCamp);
};
