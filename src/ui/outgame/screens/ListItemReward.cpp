/*
 * Fills one day of the reward board. The panels are only ever switched on here, so an entry must
 * start with both hidden, as in the template.
 */
#include "ui/outgame/screens/ListItemReward.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/UIServices.h"

void ListItemReward::UpdateEntity(int index, int givingAmount, bool isReceived, bool isClose) {
    if (isReceived && receivedPanel) receivedPanel->SetActive(true);
    if (isClose && lockPanel) lockPanel->SetActive(true);
    if (dayText) dayText->text = UIServices::LocalizedFormat("UI.DailyRewardPopup.Day", {UIServices::Number(index)});
    if (coinAmountText) coinAmountText->text = UIServices::Number(givingAmount);
}
