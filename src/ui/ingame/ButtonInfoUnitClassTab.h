#pragma once
#include "platform/Component.h"

class Button;
class SelectionMark;

// A class tab of the in-game screen: which of a camp's four unit groups it opens.
class ButtonInfoUnitClassTab : public Component {
public:
    enum class UnitClassType : int { MELEE = 0, RANGE = 1, CAVALRY = 2, SPECIAL = 3 };

    UnitClassType unitClassType = UnitClassType::MELEE;
    Button* button = nullptr;
    SelectionMark* selectionMark = nullptr;  // shown while this is the chosen tab

    ButtonInfoUnitClassTab() { receivesUpdates_ = false; }

    UnitClassType GetUnitClassType() const { return unitClassType; }
    void SetUnitClassType(UnitClassType value) { unitClassType = value; }
    void SetInteractable(bool value);
};
