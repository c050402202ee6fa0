#include "ui/outgame/screens/ListItemReward.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/ui/Text.h"

void ListItemReward::UpdateEntity(int index, int givingAmount, bool isReceived, bool isClose) {
    if (isReceived && receivedPanel) receivedPanel->SetActive(true);
    if (isClose && lockPanel) lockPanel->SetActive(true);
    if (dayText) dayText->text = "Day " + std::to_string(index);
    if (coinAmountText) coinAmountText->text = std::to_string(givingAmount);
}
