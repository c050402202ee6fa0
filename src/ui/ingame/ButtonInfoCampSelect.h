#pragma once
#include "data/Camp.h"
#include "platform/Component.h"

class Button;
class GameObject;
class SelectionMark;

// A camp button of the in-game screen: which camp it chooses, and its lock picture.
class ButtonInfoCampSelect : public Component {
public:
    Camp camp = Camp::ALLIANCE;
    GameObject* lockImage = nullptr;
    Button* button = nullptr;
    SelectionMark* selectionMark = nullptr;  // shown while this is the chosen camp

    ButtonInfoCampSelect() { receivesUpdates_ = false; }

    Camp GetCampInfo() const { return camp; }
    // Shows the lock picture and takes the button out of use.
    void Lock();
    // false: the chosen camp (or a locked one); the mark shows on the chosen one only.
    void SetInteractable(bool value);
    bool IsLocked() const;
};
