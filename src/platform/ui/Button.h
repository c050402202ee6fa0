#pragma once
#include "platform/Event.h"
#include "platform/ui/Selectable.h"

// A push button. Click() is the player's press (sent by the back-end, or by tests): it calls the
// onClick listeners in order when the button takes input and answers whether it did.
class Button : public Selectable {
public:
    Event<> onClick;

    bool Click();
};
