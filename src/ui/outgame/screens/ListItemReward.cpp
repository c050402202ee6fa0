#include "ui/outgame/screens/ListItemReward.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/outgame/screens/ScreenSupport.h"

void ListItemReward::UpdateEntity(int index, int givingAmount, bool isReceived, bool isClose) {
    if (isReceived && receivedPanel) receivedPanel->SetActive(true);
    if (isClose && lockPanel) lockPanel->SetActive(true);
    if (dayText) dayText->text = ScreenSupport::LocalizedFormat("UI.DailyRewardPopup.Day", {ScreenSupport::Number(index)});
    if (coinAmountText) coinAmountText->text = ScreenSupport::Number(givingAmount);
}
