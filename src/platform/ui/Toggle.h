#pragma once
#include "platform/Event.h"
#include "platform/ui/Selectable.h"

// An on/off switch. SetIsOn notifies onValueChanged only when the state changes.
class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) { isOn_ = value; }
    // The player's press: flips the switch when it takes input; answers whether it did.
    bool Click();

private:
    bool isOn_ = true;
};
