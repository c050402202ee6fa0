#pragma once
#include <cstdint>

#include "platform/Component.h"

class Button;
class GameObject;
class Text;

// One numbered battle button of a campaign list, shown cleared, playable or locked.
class ButtonInfoCampaign : public Component {
public:
    Button* defaultButton = nullptr;
    GameObject* lockDecoration = nullptr;
    GameObject* clearDecoration = nullptr;
    Text* defaultButtonNumber = nullptr;

    ButtonInfoCampaign() { receivesUpdates_ = false; }

    int32_t Number() const { return number_; }
    // Stores the battle number (from 1) and writes it on the button.
    void SetNumber(int32_t value);

    void SetClearButton();    // clear overlay shown, pressable (a cleared battle can be replayed)
    void SetDefaultButton();  // no overlay, pressable
    void SetLockButton();     // lock overlay shown, not pressable

private:
    void Show(bool cleared, bool locked);
    int32_t number_ = 0;
};
