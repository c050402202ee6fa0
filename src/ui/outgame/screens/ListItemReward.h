#pragma once
#include "platform/Component.h"

class GameObject;
class Text;

// One day of the daily reward board: "Day N", the coins, and a panel for claimed days or for days
// still ahead (both hidden in the template).
class ListItemReward : public Component {
public:
    Text* dayText = nullptr;
    Text* coinAmountText = nullptr;
    GameObject* receivedPanel = nullptr;
    GameObject* lockPanel = nullptr;

    ListItemReward() { receivesUpdates_ = false; }

    void UpdateEntity(int index, int givingAmount, bool isReceived, bool isClose);
};
