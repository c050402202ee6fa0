#pragma once
#include "data/Camp.h"
#include "platform/Component.h"

class Button;
class GameObject;

// A camp button of the in-game screen: which camp it chooses, and its lock picture.
class ButtonInfoCampSelect : public Component {
public:
    Camp camp = Camp::ALLIANCE;
    GameObject* lockImage = nullptr;
    Button* button = nullptr;

    ButtonInfoCampSelect() { receivesUpdates_ = false; }

    Camp GetCampInfo() const { return camp; }
    // Shows the lock picture and takes the button out of use.
    void Lock();
    void SetInteractable(bool value);
};
